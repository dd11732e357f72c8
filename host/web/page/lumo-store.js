// The saved game's folder in IndexedDB: one record per file, keyed by its path, in the
// database and format the page has always used ({timestamp, mode, contents}), so games
// saved by earlier builds load. Every wait here ends: a copy answers within TIMEOUT_MS
// whatever the browser does (a quota abort, a blocked open, a callback that never comes),
// a copy that failed is tried again, and a record that cannot be read is kept under
// another key instead of being overwritten by a new, empty game.
export class LumoStore {
  constructor(folder) {
    this.folder = folder;
    this.available = typeof indexedDB !== "undefined" && indexedDB !== null;
    this.saving = this.available; // false: nothing reaches IndexedDB this visit
    this.failing = false; // the last copy did not land
    this.busy = false;
    this.again = false; // a copy was asked for while one was on its way
    this.retryTimer = 0;
    this.retryMillis = LumoStore.FIRST_RETRY_MS;
    this.persistAsked = false;
    this.onCopied = () => {}; // (ok) after each copy the game asked for
    this.onStateChanged = () => {}; // the notice follows `saving` and `failing`
  }

  /**
   * Notes each change under the folder as the module's file system makes it (a file made,
   * written, cut short, renamed, removed, or its time set): the game asks `takeChanged()`
   * after each step instead of looking at every file of the folder.
   */
  watch(FS) {
    this.changedSince = false;
    const prefix = this.folder + "/";
    const inside = (p) => {
      const path = typeof p === "string" ? p : p && typeof p === "object" && p.node ? p.path : p && FS.getPath(p);
      return typeof path === "string" && path.startsWith(prefix);
    };
    const notes = {
      mknod: (path) => inside(path),
      write: (stream) => inside(stream),
      truncate: (path) => inside(path),
      ftruncate: (fd) => inside(FS.getStream(fd)),
      rename: (from, to) => inside(from) || inside(to),
      unlink: (path) => inside(path),
      rmdir: (path) => inside(path),
      symlink: (target, link) => inside(link),
      utime: (path) => inside(path),
    };
    const store = this;
    for (const [name, touches] of Object.entries(notes)) {
      const original = FS[name];
      if (typeof original !== "function") continue;
      FS[name] = function (...args) {
        if (touches(...args)) store.changedSince = true;
        return original.apply(this, args);
      };
    }
  }

  /** Whether anything under the folder changed since the last call (see watch). */
  takeChanged() {
    const changed = this.changedSince;
    this.changedSince = false;
    return changed;
  }

  static get DATABASE() { return "/save"; }
  static get VERSION() { return 21; }
  static get RECORDS() { return "FILE_DATA"; }
  static get TIMEOUT_MS() { return 3000; }
  static get FIRST_RETRY_MS() { return 2000; }
  static get LAST_RETRY_MS() { return 30000; }
  /** Where records that cannot be read are kept: outside the folder, never loaded or deleted. */
  static get KEPT() { return "/kept"; }

  /** An IndexedDB request as a promise that always settles, at the latest after `ms`. */
  static settle(start, ms = LumoStore.TIMEOUT_MS) {
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error("IndexedDB did not answer")), ms);
      const done = (fn) => (value) => { clearTimeout(timer); fn(value); };
      try {
        start(done(resolve), done(reject));
      } catch (e) {
        done(reject)(e);
      }
    });
  }

  open() {
    return LumoStore.settle((resolve, reject) => {
      const request = indexedDB.open(LumoStore.DATABASE, LumoStore.VERSION);
      request.onupgradeneeded = () => {
        const db = request.result;
        if (!db.objectStoreNames.contains(LumoStore.RECORDS)) {
          db.createObjectStore(LumoStore.RECORDS).createIndex("timestamp", "timestamp", { unique: false });
        }
      };
      request.onsuccess = () => {
        const db = request.result;
        // Another tab's newer build may ask to upgrade: let it, this tab reopens next time.
        db.onversionchange = () => db.close();
        resolve(db);
      };
      request.onerror = () => reject(request.error || new Error("IndexedDB would not open"));
      request.onblocked = () => reject(new Error("IndexedDB is blocked by another tab"));
    });
  }

  /** One transaction over the records; resolves on its completion, rejects on error or abort. */
  static transact(db, mode, work) {
    return LumoStore.settle((resolve, reject) => {
      const t = db.transaction([LumoStore.RECORDS], mode);
      let result;
      t.oncomplete = () => resolve(result);
      t.onerror = () => reject(t.error || new Error("the IndexedDB transaction failed"));
      t.onabort = () => reject(t.error || new Error("the IndexedDB transaction was aborted"));
      result = work(t.objectStore(LumoStore.RECORDS));
    });
  }

  static readable(record) {
    return record && typeof record === "object" && record.contents instanceof Uint8Array &&
      Number.isInteger(record.mode);
  }

  /**
   * Puts the saved files into the module's folder, before the game starts. Resolves in all
   * cases; a database that cannot be opened or listed turns saving off for the visit, so an
   * empty game never replaces what may still be there.
   */
  /** Starts reading the saved records now, so that the module's start need not wait for IndexedDB. */
  prefetch() {
    if (!this.available || this.reading) return;
    this.reading = this.read();
    this.reading.catch(() => {}); // load reports it
  }

  /** The open database and every record in it. */
  async read() {
    const db = await this.open();
    try {
      const entries = await LumoStore.transact(db, "readonly", (records) => {
        const found = [];
        const cursor = records.openCursor();
        cursor.onsuccess = () => {
          const c = cursor.result;
          if (!c) return;
          found.push([c.key, c.value]);
          c.continue();
        };
        return found;
      });
      return { db, entries };
    } catch (e) {
      db.close();
      throw e;
    }
  }

  async load(FS) {
    FS.mkdir(this.folder);
    if (!this.available) {
      this.onStateChanged();
      return;
    }
    let db;
    try {
      const reading = this.reading || this.read();
      this.reading = null;
      const read = await reading;
      db = read.db;
      const entries = read.entries;
      const unreadable = [];
      for (const [key, record] of entries) {
        if (typeof key !== "string" || !key.startsWith(this.folder + "/")) continue;
        if (record && typeof record === "object" && Number.isInteger(record.mode) && FS.isDir(record.mode)) continue;
        if (!LumoStore.readable(record)) {
          unreadable.push([key, record]);
          continue;
        }
        FS.writeFile(key, record.contents);
      }
      if (unreadable.length) await this.keepAside(db, unreadable);
    } catch (e) {
      console.warn("lumo: the saved game could not be read from IndexedDB (" + e.message + "); not saving this visit");
      this.saving = false;
    } finally {
      if (db) db.close();
    }
    this.onStateChanged();
  }

  async keepAside(db, entries) {
    const stamp = Date.now();
    await LumoStore.transact(db, "readwrite", (records) => {
      for (const [key, record] of entries) {
        records.put(record, LumoStore.KEPT + key + "." + stamp);
        records.delete(key);
      }
    });
    console.warn("lumo: kept " + entries.length + " unreadable saved file(s) under " + LumoStore.KEPT);
  }

  /** The folder's files as records. */
  snapshot(FS) {
    const files = new Map();
    for (const name of FS.readdir(this.folder)) {
      if (name === "." || name === "..") continue;
      const path = this.folder + "/" + name;
      const stat = FS.stat(path);
      if (FS.isFile(stat.mode)) files.set(path, { timestamp: stat.mtime, mode: stat.mode, contents: FS.readFile(path) });
    }
    return files;
  }

  /** Copies the folder to IndexedDB; `onCopied(ok)` follows within TIMEOUT_MS or so. */
  copy(FS) {
    if (!this.saving) {
      this.onCopied(false);
      return;
    }
    if (!this.persistAsked) {
      this.persistAsked = true;
      // May the browser keep this origin's storage under pressure? Its answer changes nothing here.
      if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(() => false);
    }
    clearTimeout(this.retryTimer);
    this.retryTimer = 0;
    if (this.busy) {
      this.again = true;
      return;
    }
    this.busy = true;
    this.write(this.snapshot(FS)).then(() => true, (e) => {
      console.warn("lumo: the saved game did not reach IndexedDB (" + (e && e.message) + ")");
      return false;
    }).then((ok) => {
      this.busy = false;
      const changed = this.failing === ok;
      this.failing = !ok;
      if (changed) this.onStateChanged();
      if (ok) this.retryMillis = LumoStore.FIRST_RETRY_MS;
      if (this.again) {
        this.again = false;
        this.copy(FS);
      } else if (!ok) {
        this.retryTimer = setTimeout(() => this.copy(FS), this.retryMillis);
        this.retryMillis = Math.min(LumoStore.LAST_RETRY_MS, this.retryMillis * 2);
      }
      this.onCopied(ok);
    });
  }

  async write(files) {
    const db = await this.open();
    try {
      await LumoStore.transact(db, "readwrite", (records) => {
        const keys = records.getAllKeys(IDBKeyRange.bound(this.folder + "/", this.folder + "/\uffff"));
        keys.onsuccess = () => {
          for (const key of keys.result) if (!files.has(key)) records.delete(key);
          for (const [path, record] of files) records.put(record, path);
        };
      });
    } finally {
      db.close();
    }
  }
}
