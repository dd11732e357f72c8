#pragma once
// Every call the module makes into the page, declared once: page_imports.js implements
// them (linked with --js-library) on the page object that page/lumo-page.js hands to the
// module as Module.lumoPage. Nothing in C++ names a page global.
extern "C" {
// The canvas (page/lumo-canvas.js).
void pageDefineString(int id, const char* text);
/// `count` commands packed at `packed` (draw_layout.h).
void pageDrawFrame(const float* packed, int count);
// The page itself.
int pageWidth();
int pageHeight();
int pageInTestMode();
void pageReady(int launched);
/// The game asked to quit; a page cannot close itself, so it says goodbye.
void pageQuit();
/// Words for assistive technology: what the screen shows now.
void pageAnnounce(const char* words);
int pageOpenAddress(const char* address);
void pageLog(int level, const char* message, int length);
// Sound (page/lumo-audio.js): `what` is the command, a b c its numbers.
void pageAudio(const char* what, const char* path, int loop, float a, float b, float c);
// The store: copies /save to IndexedDB.
void pagePersistStore();
/// 1 when a file under /save was made, written, renamed or removed since the last call.
int pageStoreChanged();
/// A notice on the page (page/lumo-messages.js) for as long as its own word that this
/// browser keeps nothing.
void pageNotice(const char* text);
// The Java side (page/lumo-java.js): a call's int result (0 for a void method), and the
// next event it posts (0 when none waits).
int callPageJava(const char* name, const char* argumentsJson, int scripted);
int pageNextJavaEvent();
}
