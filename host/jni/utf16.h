#pragma once
// UTF-8 <-> UTF-16 for Java strings. JNI's own UTF-8 functions speak "modified UTF-8"
// (no 4-byte sequences, NUL as two bytes), which is not what the game's strings hold.
#include <string>
#include <string_view>

namespace lumo::jni {

/// Malformed input (bad bytes, overlong forms, surrogates, beyond U+10FFFF) becomes U+FFFD.
std::u16string utf8ToUtf16(std::string_view utf8);
/// Unpaired surrogates become U+FFFD.
std::string utf16ToUtf8(std::u16string_view utf16);

}  // namespace lumo::jni
