/*
 * Finds or creates the process's VM through entry points loaded at run time, and looks up a
 * thread's JNIEnv without attaching it.
 */
#include "embedded_vm.h"

#include "engine/log.h"
#include "jvm_library.h"

namespace lumo::jni {

JavaVM* startJavaVm(const std::vector<std::string>& options, std::string& error) {
    JvmEntryPoints jvm;
    if (!loadJvmLibrary(jvm, error)) return nullptr;
    JavaVM* running = nullptr;
    jsize count = 0;
    // A second creation would fail, so a running VM is handed back; this path does not attach the
    // calling thread.
    if (jvm.getCreatedJavaVms(&running, 1, &count) == JNI_OK && count > 0) {
        engine::logDebug("Java: the VM runs already; its options stay as they were");
        return running;
    }

    // vmOptions points into these strings, so they must stay unchanged until createJavaVm returns.
    std::vector<std::string> texts = options;  // JavaVMOption wants writable strings
    std::vector<JavaVMOption> vmOptions(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) vmOptions[i].optionString = texts[i].data();
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = static_cast<jint>(vmOptions.size());
    args.options = vmOptions.data();
    // An option the VM does not know makes the start fail instead of being skipped.
    args.ignoreUnrecognized = JNI_FALSE;

    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    // Success leaves the calling thread attached; detaching is up to the caller.
    const jint status = jvm.createJavaVm(&vm, reinterpret_cast<void**>(&env), &args);
    if (status != JNI_OK) {
        error = "JNI_CreateJavaVM failed with status " + std::to_string(status);
        return nullptr;
    }
    return vm;
}

JNIEnv* currentEnv(JavaVM* vm) {
    JNIEnv* env = nullptr;
    if (vm == nullptr || vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_8) != JNI_OK)
        return nullptr;
    return env;
}

}  // namespace lumo::jni
