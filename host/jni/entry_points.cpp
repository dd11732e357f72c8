/*
 * Gives the Java classes' native methods their C++ bodies through RegisterNatives, class by class.
 * registerEntryPoints fills a table for each of two classes and passes it to registerOn, which
 * looks the class up and turns a failure into a log line and false. The best scores and the online
 * store register themselves, and the four results are joined into one.
 */
#include "entry_points.h"

#include <string>

#include "best_scores_natives.h"
#include "engine/log.h"
#include "java_entry/JavaNativeMethods.h"
#include "jni_backend.h"
#include "online_store_natives.h"

namespace lumo::jni {
namespace {

template <class Function>
JNINativeMethod native(const char* name, const char* signature, Function* entry) {
    // JNINativeMethod predates const; RegisterNatives does not write through these.
    return {const_cast<char*>(name), const_cast<char*>(signature), reinterpret_cast<void*>(entry)};
}

bool registerOn(JNIEnv* env, const char* classPath, const JNINativeMethod* methods, jint count) {
    jclass target = env->FindClass(classPath);
    if (target == nullptr) {
        // A failed FindClass leaves an exception pending, and it has to be cleared here because
        // registerEntryPoints goes on to make further JNI calls.
        clearException(env, std::string("Java: cannot register the game's entry points on ") + classPath);
        return false;
    }
    const bool registered = env->RegisterNatives(target, methods, count) == JNI_OK;
    if (!registered)
        clearException(env, std::string("Java: cannot register the game's entry points on ") + classPath);
    env->DeleteLocalRef(target);
    return registered;
}

}  // namespace

bool registerEntryPoints(JNIEnv* env) {
    const JNINativeMethod bridge[] = {
        native("callFunctionVideoEvent", "(I)V",
               &Java_com_pellu_tools_PelluJavaBridge_callFunctionVideoEvent),
        native("callFunctionQuit", "()V", &Java_com_pellu_tools_PelluJavaBridge_callFunctionQuit),
    };
    const JNINativeMethod activity[] = {
        native("CallClickAds", "()V", &Java_com_pellu_lumo_LumoActivity_CallClickAds),
    };
    // Each result goes into its own variable because && directly between the calls would stop at
    // the first failure and leave the later classes unregistered. The counts 2 and 1 must follow
    // the tables' rows: too high reads past the array, too low leaves a method unbound.
    const bool bridgeDone = registerOn(env, kBridgeClass, bridge, 2);
    const bool activityDone = registerOn(env, kActivityClass, activity, 1);
    const bool scoresDone = registerBestScores(env);
    const bool onlineDone = registerOnlineStore(env);
    return bridgeDone && activityDone && scoresDone && onlineDone;
}

}  // namespace lumo::jni
