#include "engine/frame_atlas.h"

#include <charconv>
#include <cstring>
#include <pugixml.hpp>

#include "engine/assets.h"
#include "engine/log.h"

namespace engine {

namespace {

/// The value element that follows <key>name</key> in a property-list dictionary.
pugi::xml_node dictValue(pugi::xml_node dict, const char* key) {
    for (pugi::xml_node k = dict.child("key"); k; k = k.next_sibling("key")) {
        if (std::strcmp(k.text().get(), key) == 0) return k.next_sibling();
    }
    return {};
}

std::optional<int> integerValue(pugi::xml_node node) {
    if (std::strcmp(node.name(), "integer") != 0) return std::nullopt;
    std::string_view text = node.text().get();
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
    return path.substr(0, slash == 0 ? 1 : slash);
}

std::string joinPath(const std::string& dir, const std::string& name) {
    if (dir.empty() || (!name.empty() && name.front() == '/')) return name;
    return dir.back() == '/' ? dir + name : dir + "/" + name;
}

int parseSheet(std::string_view xml, const std::string& imageDir, const std::string& label,
               std::unordered_map<std::string, AtlasFrame>& frames, std::string& image) {
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_buffer(xml.data(), xml.size());
    if (!parsed) {
        logWarning(label + ": not a property list (" + parsed.description() + " at byte " +
                   std::to_string(parsed.offset) + ")");
        return 0;
    }
    const pugi::xml_node top = doc.child("plist").child("dict");
    if (!top) {
        logWarning(label + ": no top dictionary");
        return 0;
    }
    const pugi::xml_node sheet = dictValue(top, "sheet");
    const pugi::xml_node frameDict = dictValue(top, "frames");
    if (std::strcmp(sheet.name(), "string") != 0 || *sheet.text().get() == '\0') {
        logWarning(label + ": no sheet image name");
        return 0;
    }
    if (std::strcmp(frameDict.name(), "dict") != 0) {
        logWarning(label + ": no frames dictionary");
        return 0;
    }
    image = joinPath(imageDir, sheet.text().get());

    int added = 0;
    for (pugi::xml_node key = frameDict.child("key"); key; key = key.next_sibling("key")) {
        const std::string name = key.text().get();
        const pugi::xml_node fields = key.next_sibling();
        std::optional<int> x, y, w, h;
        if (std::strcmp(fields.name(), "dict") == 0) {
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
        frames[name] = std::move(frame);
        ++added;
    }
    return added;
}

}  // namespace

int FrameAtlas::loadSheet(const std::string& plistName) {
    const auto path = Assets::shared().find(plistName);
    const auto text = path ? Assets::shared().read(*path) : std::nullopt;
    if (!text) {
        logWarning(plistName + ": sprite sheet not found");
        return 0;
    }
    std::string image;
    const int added = parseSheet(*text, directoryOf(*path), plistName, frames_, image);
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
    return it == frames_.end() ? nullptr : &it->second;
}

}  // namespace engine
