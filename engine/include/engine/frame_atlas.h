#pragma once
// Named frames of sprite sheets, loaded from property-list (.plist) files.
// Format: see docs/formats.md ("Sprite sheets").
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/geometry.h"

namespace engine {

struct AtlasFrame {
    std::string image;  ///< resolved path of the sheet image
    Rect source;        ///< pixel rectangle in the sheet, top-left origin
};

class FrameAtlas {
public:
    /// The current context's atlas (engine/context.h).
    static FrameAtlas& shared();
    void reset() { frames_.clear(); }

    /// Loads a sheet found through the search paths. Bad or missing files log and add
    /// nothing; returns how many frames were added.
    int loadSheet(const std::string& plistName);
    /// Parses sheet text; `imageDir` resolves the sheet's texture name. For tests and fuzzing.
    int loadSheetText(std::string_view xml, const std::string& imageDir, const std::string& label);
    [[nodiscard]] const AtlasFrame* find(const std::string& name) const;
    /// The rectangles of every frame cut from the sheet image at `image` (a resolved path).
    [[nodiscard]] std::vector<Rect> partsOf(const std::string& image) const;
    [[nodiscard]] std::size_t size() const { return frames_.size(); }

private:
    std::unordered_map<std::string, AtlasFrame> frames_;
};

}  // namespace engine
