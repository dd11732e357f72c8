#pragma once
// A last line of defence around code whose every step is checked: where the build has C++
// exceptions, one that escapes `body` (an allocation that failed, a fault of ours) reaches
// `onException` with its message instead of ending the program. The page's module is built
// without exceptions, and so without this net: there the checks themselves are all there is.
#if defined(__cpp_exceptions)
#include <exception>
#endif

namespace engine {

template <class Body, class OnException>
auto guarded(Body&& body, OnException&& onException) -> decltype(body()) {
#if defined(__cpp_exceptions)
    try {
        return body();
    } catch (const std::exception& e) {
        return onException(e.what());
    }
#else
    (void)onException;
    return body();
#endif
}

}  // namespace engine
