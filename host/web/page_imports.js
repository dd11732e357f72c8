// The page's side of host/web/page_imports.h, linked into lumo.js with --js-library. Each
// call goes to the page object the page hands over as Module.lumoPage (page/lumo-page.js).
mergeInto(LibraryManager.library, {
  pageDefineString: function (id, text) { Module["lumoPage"].canvas.defineString(id, UTF8ToString(text)); },
  pageDrawFrame: function (packed, count) { Module["lumoPage"].canvas.draw(HEAPF32, packed >> 2, count); },

  pageWidth: function () { return Module["lumoPage"].canvasWidth(); },
  pageHeight: function () { return Module["lumoPage"].canvasHeight(); },
  pageInTestMode: function () { return Module["lumoPage"].testMode ? 1 : 0; },
  pageReady: function (launched) { Module["lumoPage"].ready(launched !== 0); },
  pageQuit: function () { Module["lumoPage"].quit(); },
  pageAnnounce: function (words) { Module["lumoPage"].announce(UTF8ToString(words)); },
  pageOpenAddress: function (address) { return Module["lumoPage"].openAddress(UTF8ToString(address)) ? 1 : 0; },
  pageLog: function (level, message, length) { Module["lumoPage"].log(level, UTF8ToString(message, length)); },

  pageAudio: function (what, path, loop, a, b, c) {
    Module["lumoPage"].audio.command(UTF8ToString(what), UTF8ToString(path), loop !== 0, a, b, c);
  },

  pagePersistStore: function () { Module["lumoPage"].store.persist(); },
  pageStoreChanged: function () { return Module["lumoPage"].store.takeChanged() ? 1 : 0; },
  pageNotice: function (text) { Module["lumoMessages"].notice(UTF8ToString(text), 8000); },

  callPageJava: function (name, argumentsJson, scripted) {
    return Module["lumoPage"].java.call(UTF8ToString(name), JSON.parse(UTF8ToString(argumentsJson)), scripted !== 0);
  },
  pageNextJavaEvent: function () { return Module["lumoPage"].java.nextEvent(); },
});
