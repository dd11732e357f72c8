// The game's sound through Web Audio: the browser decodes the MP3s from the module's file
// system, the music loops, and nothing plays before the player's first touch or key (the
// browser's rule). The context itself is made at that first gesture: opening the sound
// device takes tens of milliseconds of the page's thread, which the start should not wait
// for. Until then an offline context decodes, and the music waits where it would start.
// The page calls `unlock` from each gesture's own handler (lumo-page.js).
/** `page` lends the module's files (`fs()`) and `whenDrawn`, the start's first frame. */
export class LumoAudio {
  constructor(page) {
    this.page = page;
    this.Context = window.AudioContext || window.webkitAudioContext || null;
    this.context = null;
    const Offline = window.OfflineAudioContext || window.webkitOfflineAudioContext;
    this.decoder = this.Context && Offline ? new Offline(1, 1, 44100) : null;
    this.buffers = new Map(); // path -> Promise of an AudioBuffer (or null)
    this.music = null; // { path, loop, source, startedAt, offset, paused }
    this.volumes = { music: 1, effects: 1 };
    this.unlocked = false;
    this.hidden = false;
  }

  /**
   * Called from inside every gesture's handler (a touch or mouse button lifted, a click, a
   * key): browsers let sound start only there, and iOS only once a sound has started
   * inside one. Tried again on each gesture until the context runs.
   */
  unlock() {
    if (!this.Context) return;
    if (!this.context) {
      const context = new this.Context();
      this.musicGain = context.createGain();
      this.effectsGain = context.createGain();
      this.musicGain.gain.value = this.volumes.music;
      this.effectsGain.gain.value = this.volumes.effects;
      this.musicGain.connect(context.destination);
      this.effectsGain.connect(context.destination);
      this.context = context;
      const music = this.music;
      if (music && !music.paused && music.buffer && !music.source) this.startMusic(music);
    }
    const context = this.context;
    if (this.hidden || context.state === "running") return;
    this.unlocked = true;
    const resumed = context.resume();
    if (resumed && resumed.catch) resumed.catch(() => {});
    const silence = context.createBufferSource();
    silence.buffer = context.createBuffer(1, 1, context.sampleRate || 44100);
    silence.connect(context.destination);
    silence.start(0);
  }

  setHidden(hidden) {
    this.hidden = hidden;
    if (!this.context || !this.unlocked) return;
    // A resume outside a gesture may be refused; the next gesture tries again.
    const done = hidden ? this.context.suspend() : this.context.resume();
    if (done && done.catch) done.catch(() => {});
  }

  /** Starts decoding every sound under `folder`, so the first play does not wait. */
  preload(fs, folder) {
    if (!this.Context) return;
    for (const name of fs.readdir(folder)) {
      if (/\.mp3$/i.test(name)) this.buffer(fs, folder + "/" + name);
    }
  }

  buffer(fs, path) {
    let found = this.buffers.get(path);
    if (!found) {
      let bytes = null;
      try {
        bytes = fs.readFile(path);
      } catch (e) {
        console.warn("lumo: no sound " + path);
      }
      found = bytes
        ? (this.context || this.decoder || new this.Context()).decodeAudioData(bytes.slice().buffer).catch(() => {
          console.warn("lumo: cannot decode " + path);
          return null;
        })
        : Promise.resolve(null);
      this.buffers.set(path, found);
    }
    return found;
  }

  /** One call of the game's audio backend (host/web/web_backends.cpp). */
  command(what, path, loop, a, b, c) {
    if (!this.Context) return;
    switch (what) {
      case "playMusic": this.playMusic(path, loop); break;
      case "stopMusic": this.stopMusic(); break;
      case "pauseMusic": this.pauseMusic(); break;
      case "resumeMusic": this.resumeMusic(); break;
      case "musicVolume":
        this.volumes.music = a;
        if (this.musicGain) this.musicGain.gain.value = a;
        break;
      case "playEffect": if (this.context) this.playEffect(path, loop, a, b, c); break; // none before a gesture
      case "effectsVolume":
        this.volumes.effects = a;
        if (this.effectsGain) this.effectsGain.gain.value = a;
        break;
    }
  }

  playMusic(path, loop) {
    this.stopMusic();
    const music = { path, loop, source: null, startedAt: 0, offset: 0, paused: false };
    this.music = music;
    const decode = () => this.buffer(this.page.fs(), path).then((buffer) => {
      music.buffer = buffer;
      if (this.music === music && !music.paused) this.startMusic(music);
    });
    // Before a gesture nothing plays anyway: the start's first frame does not wait for the copy.
    if (this.context) decode();
    else this.page.whenDrawn(() => setTimeout(decode, 0));
  }

  startMusic(music) {
    if (!music.buffer || !this.context) return; // the first gesture starts it
    if (music.source) music.source.stop();
    const source = this.context.createBufferSource();
    source.buffer = music.buffer;
    source.loop = music.loop;
    source.connect(this.musicGain);
    source.start(0, music.offset % music.buffer.duration);
    music.source = source;
    music.startedAt = this.context.currentTime - music.offset;
  }

  stopMusic() {
    if (this.music && this.music.source) this.music.source.stop();
    this.music = null;
  }

  pauseMusic() {
    const music = this.music;
    if (!music || music.paused) return;
    music.paused = true;
    if (music.source && this.context) {
      music.offset = this.context.currentTime - music.startedAt;
      music.source.stop();
      music.source = null;
    }
  }

  resumeMusic() {
    const music = this.music;
    if (!music || !music.paused) return;
    music.paused = false;
    this.startMusic(music);
  }

  playEffect(path, loop, pitch, pan, gain) {
    this.buffer(this.page.fs(), path).then((buffer) => {
      if (!buffer) return;
      const source = this.context.createBufferSource();
      source.buffer = buffer;
      source.loop = loop;
      source.playbackRate.value = pitch > 0 ? pitch : 1;
      const level = this.context.createGain();
      level.gain.value = gain;
      let last = source.connect(level);
      if (this.context.createStereoPanner) {
        const panner = this.context.createStereoPanner();
        panner.pan.value = Math.max(-1, Math.min(1, pan));
        last = last.connect(panner);
      }
      last.connect(this.effectsGain);
      source.start();
    });
  }

  /** For the page's tests: what plays now. */
  state() {
    const m = this.music;
    return {
      context: this.context ? this.context.state : this.Context ? "suspended" : "none",
      music: !m ? "none" : m.paused ? "paused" : m.source ? "playing" : "loading",
      file: m ? m.path : null,
    };
  }
}
