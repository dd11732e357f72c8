/*
 * Carries the engine's Java calls to a VM through JNI. Each public call first goes through
 * instead(), which on first use waits for a VM still being started and, if none came, passes the
 * call to the substitute backend. Otherwise findStatic hands out handles from the found_ cache,
 * callVoid and callInt check the arguments against the signature before the JNI call, and
 * clearException turns whatever Java threw into a log line. Handles are plain pointers, so a
 * method must be found before it is called and not used after its release.
 */
#include "jni_backend.h"

#include <cassert>
#include <climits>
#include <vector>

#include "embedded_vm.h"
#include "engine/log.h"
#include "utf16.h"

namespace lumo::jni {
namespace {

constexpr const char* kStringType = "Ljava/lang/String;";

/// FindClass and GetStaticMethodID read modified UTF-8, and -Xcheck:jni aborts on bad
/// input; the names the game uses are plain ASCII, so anything else is simply a miss.
bool plainAscii(const std::string& s) {
    for (const char c : s) {
        // Works whether char is signed or not: a byte from 0x80 up is either negative, and so
        // below the space, or above '~'. The space is refused too, so it can only be the separator
        // in findStatic's cache keys.
        if (c <= ' ' || c > '~') return false;
    }
    return !s.empty();
}

/// Whether `args` fit the parameters of `signature` and its return type is `result`.
/// Only int and String parameters are supported, as engine::JavaArg carries no others.
bool argumentsFit(const std::string& signature, const std::vector<engine::JavaArg>& args, char result) {
    // Walks signature and arguments side by side. With "(ILjava/lang/String;)V", an int and a
    // string, `at` goes 1, 2, 20 and stops on the ')'; 20 + 2 equals the size of 22 and the last
    // character is the 'V' asked for.
    if (signature.empty() || signature[0] != '(') return false;
    std::size_t at = 1;
    std::size_t index = 0;
    while (at < signature.size() && signature[at] != ')') {
        if (index >= args.size()) return false;
        const engine::JavaArg& arg = args[index++];
        if (signature[at] == 'I') {
            if (!std::holds_alternative<int>(arg)) return false;
            ++at;
        } else if (signature.compare(at, std::char_traits<char>::length(kStringType), kStringType) == 0) {
            if (!std::holds_alternative<engine::JavaString>(arg)) return false;
            at += std::char_traits<char>::length(kStringType);
        } else {
            return false;
        }
    }
    // Also refuses a missing ')', a return type longer than one character and arguments left over
    // after the last parameter.
    return at + 2 == signature.size() && signature[at + 1] == result && index == args.size();
}

// Expects arguments that argumentsFit has accepted: JNI reads each jvalue by the signature, so an
// int where a string belongs would be taken for a reference.
std::vector<jvalue> toValues(const std::vector<engine::JavaArg>& args) {
    std::vector<jvalue> values(args.size());
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (const int* number = std::get_if<int>(&args[i])) {
            values[i].i = *number;
        } else {
            values[i].l = static_cast<jobject>(std::get<engine::JavaString>(args[i]).handle);
        }
    }
    return values;
}

/// What a throwable says of itself (its toString), for the log.
std::string describe(JNIEnv* env, jthrowable thrown) {
    // The answer whenever toString cannot be had. Each failing step clears its own exception, so
    // describing one throwable never leaves another pending.
    const std::string unknown = "a Java exception";
    jclass objectClass = env->FindClass("java/lang/Object");
    if (objectClass == nullptr) {
        env->ExceptionClear();
        return unknown;
    }
    jmethodID toString = env->GetMethodID(objectClass, "toString", "()Ljava/lang/String;");
    // The method ID outlives this reference, as it stays valid while the class is loaded and
    // java.lang.Object is never unloaded.
    env->DeleteLocalRef(objectClass);
    if (toString == nullptr) {
        env->ExceptionClear();
        return unknown;
    }
    auto text = static_cast<jstring>(env->CallObjectMethod(thrown, toString));
    if (env->ExceptionCheck()) {
        env->ExceptionClear();  // a throwing toString: the original still gets its line
        return unknown;
    }
    std::string described = text != nullptr ? toUtf8(env, text) : unknown;
    env->DeleteLocalRef(text);
    return described;
}

bool clearException(JNIEnv* env, const std::string& context, engine::LogLevel level) {
    if (!env->ExceptionCheck()) return false;
    jthrowable thrown = env->ExceptionOccurred();
    // Cleared before describe runs, since JNI allows hardly any calls while an exception is
    // pending; `thrown` keeps the object reachable until its text is read.
    env->ExceptionClear();
    engine::log(level, context + ": " + describe(env, thrown));
    env->DeleteLocalRef(thrown);
    return true;
}

std::string label(const engine::JavaMethod& m) {
    return m.className + "." + m.name + " " + m.signature;
}

}  // namespace

std::string toUtf8(JNIEnv* env, jstring text) {
    if (text == nullptr) return {};
    const jsize length = env->GetStringLength(text);
    if (length <= 0) return {};
    std::vector<jchar> units(static_cast<std::size_t>(length));
    // Copies the UTF-16 units into our own buffer, so there is nothing to release.
    // GetStringUTFChars would give modified UTF-8, which writes characters beyond the BMP as two
    // surrogates of three bytes each.
    env->GetStringRegion(text, 0, length, units.data());
    return utf16ToUtf8(std::u16string(units.begin(), units.end()));
}

bool clearException(JNIEnv* env, const std::string& context) {
    return clearException(env, context, engine::LogLevel::Warning);
}

void JniBackend::finishStart() {
    // get() blocks until the starting thread delivers, and leaves the future invalid. The valid()
    // checks in instead() and env() therefore let this run only once, even when `ready` calls back
    // into the backend.
    vm_ = starting_.get();
    if (vm_ == nullptr) return;
    JNIEnv* e = nullptr;
    if (vm_->AttachCurrentThread(reinterpret_cast<void**>(&e), nullptr) != JNI_OK || e == nullptr) {
        engine::logError("Java: the game thread cannot attach to the Java VM");
        // With vm_ null again, instead() treats a failed attach like a VM that never came.
        vm_ = nullptr;
        return;
    }
    // Runs last, when vm_ is set and the thread attached, so `ready` can already use this backend.
    if (Ready ready = std::move(ready_)) ready(*this, e);
}

engine::JavaBackend* JniBackend::instead() {
    if (starting_.valid()) finishStart();
    return vm_ == nullptr ? withoutVm_.get() : nullptr;
}

JNIEnv* JniBackend::env() {
    if (starting_.valid()) finishStart();
    if (vm_ == nullptr) return nullptr;  // the VM did not start (said so when it failed)
    JNIEnv* env = currentEnv(vm_);
    if (env == nullptr) engine::logError("Java: this thread is not attached to the Java VM");
    return env;
}

std::optional<engine::JavaMethod> JniBackend::findStatic(const std::string& classPath,
                                                         const std::string& name,
                                                         const std::string& signature) {
    if (engine::JavaBackend* other = instead()) return other->findStatic(classPath, name, signature);
    if (!plainAscii(classPath) || !plainAscii(name) || !plainAscii(signature)) return std::nullopt;
    JNIEnv* e = env();
    if (e == nullptr) return std::nullopt;
    const std::string wanted = classPath + "." + name + " " + signature;
    engine::JavaMethod m;
    m.className = classPath;
    m.name = name;
    m.signature = signature;
    // A hit costs no JNI lookup. The handles are shared by all who find the same method, which is
    // why releaseMethod deletes nothing.
    if (auto kept = found_.find(wanted); kept != found_.end()) {
        m.classHandle = kept->second.classRef;
        m.methodHandle = kept->second.method;
        return m;
    }
    jclass found = e->FindClass(classPath.c_str());
    if (found == nullptr) {
        // Logged at Debug only: a miss is an ordinary answer that the caller sees as an empty
        // optional.
        clearException(e, "Java: no class for " + wanted, engine::LogLevel::Debug);
        return std::nullopt;
    }
    jmethodID method = e->GetStaticMethodID(found, name.c_str(), signature.c_str());
    if (method == nullptr) {
        clearException(e, "Java: no method " + wanted, engine::LogLevel::Debug);
        e->DeleteLocalRef(found);
        return std::nullopt;
    }
    // FindClass gives a local reference, which does not last beyond the current native frame. The
    // global one keeps the class loaded, and with it the cached method ID valid.
    auto global = static_cast<jclass>(e->NewGlobalRef(found));
    e->DeleteLocalRef(found);
    if (global == nullptr) {
        clearException(e, "Java: cannot keep the class of " + wanted);
        return std::nullopt;
    }
    found_.emplace(wanted, Found{global, method});
    m.classHandle = global;
    m.methodHandle = method;
    return m;
}

JniBackend::~JniBackend() {
    JNIEnv* e = currentEnv(vm_);
    if (e == nullptr) return;  // a thread the VM does not know: the references go with the process
    for (auto& [key, kept] : found_) e->DeleteGlobalRef(kept.classRef);
}

void JniBackend::callVoid(const engine::JavaMethod& m, const std::vector<engine::JavaArg>& args) {
    if (engine::JavaBackend* other = instead()) return other->callVoid(m, args);
    // releaseMethod nulls classHandle, so a call after the release is caught here. JNI itself does
    // not check arguments against the signature, and a mismatch is undefined behaviour. Debug
    // builds stop at the assert; with NDEBUG the call is logged and skipped.
    const bool fits = m.classHandle != nullptr && argumentsFit(m.signature, args, 'V');
    assert(fits &&
           "callVoid: the method was released, returns a value, or the arguments do not fit its signature");
    if (!fits) {
        engine::logError("Java: call of " + label(m) + " skipped, the arguments do not fit");
        return;
    }
    JNIEnv* e = env();
    if (e == nullptr) return;
    // Counted before the call, so one that throws counts as well: Java may have changed its state
    // before throwing. Lookups and strings do not count.
    ++calls_;
    const std::vector<jvalue> values = toValues(args);
    e->CallStaticVoidMethodA(static_cast<jclass>(m.classHandle), static_cast<jmethodID>(m.methodHandle),
                             values.data());
    clearException(e, "Java: " + label(m) + " threw");
}

int JniBackend::callInt(const engine::JavaMethod& m, const std::vector<engine::JavaArg>& args) {
    if (engine::JavaBackend* other = instead()) return other->callInt(m, args);
    const bool fits = m.classHandle != nullptr && argumentsFit(m.signature, args, 'I');
    assert(
        fits &&
        "callInt: the method was released, does not return int, or the arguments do not fit its signature");
    if (!fits) {
        engine::logError("Java: call of " + label(m) + " skipped, the arguments do not fit");
        return 0;
    }
    JNIEnv* e = env();
    if (e == nullptr) return 0;
    ++calls_;
    const std::vector<jvalue> values = toValues(args);
    const jint result = e->CallStaticIntMethodA(static_cast<jclass>(m.classHandle),
                                                static_cast<jmethodID>(m.methodHandle), values.data());
    // After an exception the returned value means nothing, so callers get 0, the same as for a
    // skipped call.
    if (clearException(e, "Java: " + label(m) + " threw")) return 0;
    return result;
}

engine::JavaString JniBackend::makeString(const std::string& utf8) {
    if (engine::JavaBackend* other = instead()) return other->makeString(utf8);
    JNIEnv* e = env();
    if (e == nullptr) return {};
    const std::u16string text = utf8ToUtf16(utf8);
    // NewString takes its length as a 32-bit jsize, so a longer text would be cut or turn negative
    // in the cast below. The limit is on UTF-16 units, while the message gives UTF-8 bytes.
    if (text.size() > static_cast<std::size_t>(INT_MAX)) {
        engine::logError("Java: a string of " + std::to_string(utf8.size()) + " bytes is too long for Java");
        return {};
    }
    const std::vector<jchar> units(text.begin(), text.end());
    const jchar none = 0;  // an empty string still needs a valid pointer
    jstring made = e->NewString(units.empty() ? &none : units.data(), static_cast<jsize>(units.size()));
    // On failure the result carries a null handle, which releaseString accepts.
    if (made == nullptr) clearException(e, "Java: cannot make a string");
    return {made};
}

void JniBackend::releaseString(engine::JavaString s) {
    if (engine::JavaBackend* other = instead()) return other->releaseString(s);
    if (s.handle == nullptr) return;
    if (JNIEnv* e = env()) e->DeleteLocalRef(static_cast<jobject>(s.handle));
}

void JniBackend::releaseMethod(engine::JavaMethod& m) {
    if (engine::JavaBackend* other = instead()) return other->releaseMethod(m);
    // The class's reference is the kept global one: it stays for the next lookup.
    m.classHandle = nullptr;
    // Only the caller's copy is emptied; found_ keeps its own, and the next findStatic fills a new
    // JavaMethod from it.
    m.methodHandle = nullptr;
}

}  // namespace lumo::jni
