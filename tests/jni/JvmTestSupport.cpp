/*
 * Holds one process-wide JavaVM pointer, set through useVm(), and runs static Java methods on it
 * for the tests. A helper gets the environment, opens a frame for local references, looks up class
 * and method, makes the call and then checks for a pending exception. For the app's own classes, a
 * failed lookup or a throwing method becomes a test failure and the helper returns early or
 * empty-handed. The frame's destructor frees the references on every way out.
 */
#include "JvmTestSupport.h"

#include <gtest/gtest.h>

#include "embedded_vm.h"
#include "jni_backend.h"

namespace jni_test {

namespace {

JavaVM* gVm = nullptr;
bool gWithoutAppJar = false;

/// A local frame for the helpers, so they never add to the refs a test counts.
class LocalFrame {
public:
    // Asks for room for 16 references. setSystemProperty, for one, holds four: the class, two
    // strings and the old value that Java returns.
    explicit LocalFrame(JNIEnv* e) : env_(e) { env_->PushLocalFrame(16); }
    // Frees every local reference made since the constructor, so no jobject may leave a helper;
    // results are turned into C++ strings first.
    ~LocalFrame() { env_->PopLocalFrame(nullptr); }
    // A copy would pop a second frame, one that belongs to the caller.
    LocalFrame(const LocalFrame&) = delete;
    LocalFrame& operator=(const LocalFrame&) = delete;

private:
    JNIEnv* env_;
};

}  // namespace

void useVm(JavaVM* vm, bool withoutAppJar) {
    gVm = vm;
    gWithoutAppJar = withoutAppJar;
}

JavaVM* vm() {
    return gVm;
}

JNIEnv* env() {
    JNIEnv* e = lumo::jni::currentEnv(gVm);
    // EXPECT reports a null environment but still lets it be returned, so the helpers below test
    // for it and leave.
    EXPECT_NE(e, nullptr) << "the test VM did not start";
    return e;
}

bool withoutAppJar() {
    return gWithoutAppJar;
}

namespace {

// The result is a local reference in the caller's LocalFrame. Null means a failure already
// reported here, or a method that itself returned null, which is not reported.
jobject callStaticObject(JNIEnv* e, const char* classPath, const char* name, const char* signature) {
    jclass cls = e->FindClass(classPath);
    if (cls == nullptr) {
        // The failed lookup leaves a Java exception pending, and most JNI functions must not be
        // called until it is cleared.
        e->ExceptionClear();
        ADD_FAILURE() << "no class " << classPath;
        return nullptr;
    }
    jmethodID method = e->GetStaticMethodID(cls, name, signature);
    if (method == nullptr) {
        e->ExceptionClear();
        ADD_FAILURE() << "no method " << classPath << "." << name << signature;
        return nullptr;
    }
    jobject result = e->CallStaticObjectMethod(cls, method);
    if (e->ExceptionCheck()) {
        // Prints the stack trace and also clears the exception, so later JNI calls are allowed
        // again.
        e->ExceptionDescribe();
        ADD_FAILURE() << classPath << "." << name << " threw";
        return nullptr;
    }
    return result;
}

// NewStringUTF reads modified UTF-8, which equals the plain form for ASCII text but not for
// characters such as emoji.
jstring newString(JNIEnv* e, const std::string& ascii) {
    return e->NewStringUTF(ascii.c_str());
}

}  // namespace

std::vector<std::string> callStrings(const char* classPath, const char* name) {
    JNIEnv* e = env();
    if (e == nullptr) return {};
    LocalFrame frame(e);
    auto array = static_cast<jobjectArray>(callStaticObject(e, classPath, name, "()[Ljava/lang/String;"));
    std::vector<std::string> out;
    if (array == nullptr) return out;
    const jsize count = e->GetArrayLength(array);
    for (jsize i = 0; i < count; ++i) {
        auto text = static_cast<jstring>(e->GetObjectArrayElement(array, i));
        out.push_back(lumo::jni::toUtf8(e, text));
        // Freed at once, because otherwise a long array would pile up one reference per element in
        // a frame sized for 16.
        e->DeleteLocalRef(text);
    }
    return out;
}

void callVoid(const char* classPath, const char* name) {
    JNIEnv* e = env();
    if (e == nullptr) return;
    LocalFrame frame(e);
    jclass cls = e->FindClass(classPath);
    // A missing class skips the method lookup, so the single null test below covers both failures.
    jmethodID method = cls != nullptr ? e->GetStaticMethodID(cls, name, "()V") : nullptr;
    if (method == nullptr) {
        e->ExceptionClear();
        ADD_FAILURE() << "no method " << classPath << "." << name << "()V";
        return;
    }
    e->CallStaticVoidMethod(cls, method);
    if (e->ExceptionCheck()) {
        e->ExceptionDescribe();
        ADD_FAILURE() << classPath << "." << name << " threw";
    }
}

std::string callString(const char* classPath, const char* name) {
    JNIEnv* e = env();
    if (e == nullptr) return {};
    LocalFrame frame(e);
    return lumo::jni::toUtf8(
        e, static_cast<jstring>(callStaticObject(e, classPath, name, "()Ljava/lang/String;")));
}

void setVideoTimings(long long loadMillis, long long playMillis, long long earnedMillis) {
    JNIEnv* e = env();
    if (e == nullptr) return;
    LocalFrame frame(e);
    jclass video = e->FindClass("com/pellu/tools/RewardVideo");
    jmethodID use = video != nullptr ? e->GetStaticMethodID(video, "useTimings", "(JJJ)V") : nullptr;
    if (use == nullptr) {
        e->ExceptionClear();
        ADD_FAILURE() << "no RewardVideo.useTimings";
        return;
    }
    // The call is variadic and converts nothing by itself, so each argument must already have the
    // 64-bit type that J demands.
    e->CallStaticVoidMethod(video, use, static_cast<jlong>(loadMillis), static_cast<jlong>(playMillis),
                           static_cast<jlong>(earnedMillis));
    if (e->ExceptionCheck()) {
        e->ExceptionDescribe();
        ADD_FAILURE() << "RewardVideo.useTimings threw";
    }
}

void setSystemProperty(const std::string& key, const std::string& value) {
    JNIEnv* e = env();
    if (e == nullptr) return;
    LocalFrame frame(e);
    jclass system = e->FindClass("java/lang/System");
    jmethodID set = e->GetStaticMethodID(system, "setProperty",
                                         "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;");
    e->CallStaticObjectMethod(system, set, newString(e, key), newString(e, value));
    if (e->ExceptionCheck()) {
        e->ExceptionDescribe();
        ADD_FAILURE() << "System.setProperty threw";
    }
}

void setDefaultLocale(const std::string& tag) {
    JNIEnv* e = env();
    if (e == nullptr) return;
    LocalFrame frame(e);
    jclass locale = e->FindClass("java/util/Locale");
    jmethodID forTag =
        e->GetStaticMethodID(locale, "forLanguageTag", "(Ljava/lang/String;)Ljava/util/Locale;");
    jmethodID setDefault = e->GetStaticMethodID(locale, "setDefault", "(Ljava/util/Locale;)V");
    jobject chosen = e->CallStaticObjectMethod(locale, forTag, newString(e, tag));
    // Skipped when forLanguageTag threw, since no further call may be made with an exception
    // pending. The check below then reports a failure of either step.
    if (!e->ExceptionCheck()) e->CallStaticVoidMethod(locale, setDefault, chosen);
    if (e->ExceptionCheck()) {
        e->ExceptionDescribe();
        ADD_FAILURE() << "Locale.setDefault threw";
    }
}

}  // namespace jni_test
