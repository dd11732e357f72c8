/*
 * Reads property-list sprite sheets into one table that maps a frame name to an image path and a
 * source rectangle. A load takes the sheet's text, parses a copy of it, checks the top dictionary,
 * and then adds the frames whose fields are valid. Sheets share the table, so a later frame
 * replaces an earlier one of the same name. Malformed input is logged and shows up as a lower
 * count, and the parser's two ways of reporting a fault, by exception or by jump, both end as the
 * same message.
 */
#include "engine/frame_atlas.h"

#include <charconv>
#include <cstring>
#include <memory>
#include <optional>
#if !defined(__cpp_exceptions)
#define RAPIDXML_NO_EXCEPTIONS
#include <csetjmp>
#endif
#include <rapidxml.hpp>

#include "engine/assets.h"
#include "engine/log.h"

#if !defined(__cpp_exceptions)
namespace {
// Without exceptions the parser reports a fault here and must not return: it jumps back to
// where the parse began (the parser's frames hold nothing to destroy). The fault is kept
// outside the parsing function, whose own locals changed after setjmp would be indeterminate.
struct XmlFault {
    std::jmp_buf back;
    const char* what = nullptr;
    const char* where = nullptr;
};
XmlFault xmlFault;
}  // namespace

// The jump is valid only while the function that called setjmp is still running, so in this build
// the parser must be run through parseInPlace.
void rapidxml::parse_error_handler(const char* what, void* where) {
    xmlFault.what = what;
    xmlFault.where = static_cast<const char*>(where);
    std::longjmp(xmlFault.back, 1);
}
#endif

namespace engine {

namespace {

using XmlDocument = rapidxml::xml_document<char>;
// Without this flag the parser would accept a closing tag whose name differs from the opening one.
constexpr int kXmlFlags = rapidxml::parse_validate_closing_tags;

std::string xmlProblem(const char* what, const char* where, const char* text) {
    return std::string(what) + " at byte " + std::to_string(where - text);
}

/// Parses `text` in place; what was wrong and where, when it is not well-formed.
std::optional<std::string> parseInPlace(XmlDocument& doc, char* text) {
#if defined(__cpp_exceptions)
    try {
        doc.parse<kXmlFlags>(text);
    } catch (const rapidxml::parse_error& e) {
        return xmlProblem(e.what(), e.where<char>(), text);
    }
#else
    // setjmp returns 0 when first called; a fault in the parse below makes it return a second
    // time, with 1, and the stored fault becomes the result.
    if (setjmp(xmlFault.back) != 0) return xmlProblem(xmlFault.what, xmlFault.where, text);
    doc.parse<kXmlFlags>(text);
#endif
    return std::nullopt;
}

using XmlNode = rapidxml::xml_node<char>;

bool isElement(const XmlNode* node, const char* name) {
    // Null counts as no match, so a dictValue result can be passed straight in.
    return node != nullptr && node->type() == rapidxml::node_element && std::strcmp(node->name(), name) == 0;
}

/// The text of an element (its first text child), or "" for none.
const char* textOf(const XmlNode* node) {
    return node != nullptr ? node->value() : "";
}

/// The value element that follows <key>name</key> in a property-list dictionary.
const XmlNode* dictValue(const XmlNode* dict, const char* key) {
    if (dict == nullptr) return nullptr;
    for (const XmlNode* k = dict->first_node("key"); k != nullptr; k = k->next_sibling("key")) {
        // The first of several equal keys wins. The node after it may be of any type, or null when
        // the key comes last, so callers check what they get.
        if (std::strcmp(textOf(k), key) == 0) return k->next_sibling();
    }
    return nullptr;
}

// Accepts a whole decimal number with blanks around it: " 12 " is trimmed from index 1 to 2 and
// gives 12. "12px" fails because parsing stops before the end, and a number too large for int
// fails through the error code.
std::optional<int> integerValue(const XmlNode* node) {
    if (!isElement(node, "integer")) return std::nullopt;
    std::string_view text = textOf(node);
    constexpr std::string_view blanks = " \t\r\n";
    const std::size_t first = text.find_first_not_of(blanks);
    text = first == std::string_view::npos ? std::string_view{}
                                           : text.substr(first, text.find_last_not_of(blanks) - first + 1);
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

std::string directoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {};
    // Keeps the root's slash: "/a.plist" gives "/", while "ui/a.plist" gives "ui".
    return path.substr(0, slash == 0 ? 1 : slash);
}

std::string joinPath(const std::string& dir, const std::string& name) {
    // An absolute name ignores the directory. A directory that already ends in a slash gets no
    // second one, so "/" and "a.png" give "/a.png".
    if (dir.empty() || (!name.empty() && name.front() == '/')) return name;
    return dir.back() == '/' ? dir + name : dir + "/" + name;
}

int parseSheet(std::string_view xml, const std::string& imageDir, const std::string& label,
               std::unordered_map<std::string, AtlasFrame>& frames, std::string& image) {
    // The parser works in place on a terminated copy; the document lives on the heap
    // because its first memory pool is large.
    std::string buffer(xml);
    // The nodes point into the buffer's text, so the buffer is declared first to outlive the
    // document and must stay unchanged after the parse.
    auto doc = std::make_unique<XmlDocument>();
    if (const std::optional<std::string> problem = parseInPlace(*doc, buffer.data())) {
        logWarning(label + ": not a property list (" + *problem + ")");
        return 0;
    }
    const XmlNode* plist = doc->first_node("plist");
    const XmlNode* top = plist != nullptr ? plist->first_node("dict") : nullptr;
    if (top == nullptr) {
        logWarning(label + ": no top dictionary");
        return 0;
    }
    const XmlNode* sheet = dictValue(top, "sheet");
    const XmlNode* frameDict = dictValue(top, "frames");
    if (!isElement(sheet, "string") || *textOf(sheet) == '\0') {
        logWarning(label + ": no sheet image name");
        return 0;
    }
    if (!isElement(frameDict, "dict")) {
        logWarning(label + ": no frames dictionary");
        return 0;
    }
    // Written only once the sheet's structure has passed; the earlier returns leave the caller's
    // string as it was.
    image = joinPath(imageDir, textOf(sheet));

    int added = 0;
    for (const XmlNode* key = frameDict->first_node("key"); key != nullptr; key = key->next_sibling("key")) {
        const std::string name = textOf(key);
        const XmlNode* fields = key->next_sibling();
        // These stay empty when the value is not a dictionary, so that case ends in the same
        // warning as a missing or malformed number.
        std::optional<int> x, y, w, h;
        if (isElement(fields, "dict")) {
            x = integerValue(dictValue(fields, "x"));
            y = integerValue(dictValue(fields, "y"));
            w = integerValue(dictValue(fields, "w"));
            h = integerValue(dictValue(fields, "h"));
        }
        if (name.empty() || !x || !y || !w || !h || *x < 0 || *y < 0 || *w < 0 || *h < 0) {
            logWarning(label + ": frame '" + name + "' skipped: needs integers x, y, w, h of 0 or more");
            continue;
        }
        AtlasFrame frame;
        frame.image = image;
        frame.source = Rect{Vec2{static_cast<float>(*x), static_cast<float>(*y)},
                            Size2{static_cast<float>(*w), static_cast<float>(*h)}};
        // Replaces a frame of the same name. The count still goes up, so the result can exceed the
        // number of new table entries.
        frames[name] = std::move(frame);
        ++added;
    }
    return added;
}

}  // namespace

int FrameAtlas::loadSheet(const std::string& plistName) {
    const auto path = Assets::shared().find(plistName);
    // A missing path and a failed read both leave the text empty and share one warning.
    const auto text = path ? Assets::shared().read(*path) : std::nullopt;
    if (!text) {
        logWarning(plistName + ": sprite sheet not found");
        return 0;
    }
    std::string image;
    const int added = parseSheet(*text, directoryOf(*path), plistName, frames_, image);
    // An unreadable image only causes a warning: the frames stay in the table and are counted.
    if (added > 0 && !probeImageSize(image))
        logWarning(plistName + ": sheet image " + image + " is unreadable");
    return added;
}

int FrameAtlas::loadSheetText(std::string_view xml, const std::string& imageDir, const std::string& label) {
    std::string image;
    return parseSheet(xml, imageDir, label, frames_, image);
}

const AtlasFrame* FrameAtlas::find(const std::string& name) const {
    const auto it = frames_.find(name);
    // Points into the table. Adding other frames does not move the entry, but loading the same
    // name again changes what the pointer shows.
    return it == frames_.end() ? nullptr : &it->second;
}

std::vector<Rect> FrameAtlas::partsOf(const std::string& image) const {
    std::vector<Rect> parts;
    for (const auto& [name, frame] : frames_) {
        // Compares the joined path, not the bare name in the sheet. The parts come out in the hash
        // table's order, which callers cannot rely on.
        if (frame.image == image) parts.push_back(frame.source);
    }
    return parts;
}

}  // namespace engine
