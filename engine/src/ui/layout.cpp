/*
 * Turns a JSON layout document into a tree of widgets. loadLayout reads the file and hands its
 * text to loadLayoutText, which parses it, checks the format, version and root, and runs a
 * LayoutBuilder from the root down. There makeKind creates a widget and fills the fields of its
 * kind, then build applies the shared fields and recurses into the children. The typed readers go
 * through field, so a wrong value costs a log line and falls back to a default, while a bad header
 * makes the whole load return null.
 */
#include "engine/ui/layout.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/assets.h"
#include "engine/guarded.h"
#include "engine/hex.h"
#include "engine/log.h"

namespace engine::ui {

namespace {

using nlohmann::json;

// Deeper trees are surely broken data, and the builder recurses.
constexpr int kMaxDepth = 64;
// Design units and sizes far beyond any screen; also keeps the float conversion defined.
constexpr double kMaxMagnitude = 1.0e7;

/// "#RRGGBBAA", or "#RRGGBB" for an opaque colour.
std::optional<Colour> parseColour(const std::string& text) {
    // The length test leaves eight or six digits after the '#', so the bytes number four or three
    // and the indexes below stay in range.
    if ((text.size() != 9 && text.size() != 7) || text[0] != '#') return std::nullopt;
    const auto bytes = parseHexBytes(std::string_view(text).substr(1));
    if (!bytes) return std::nullopt;
    // "#FF800080" has a fourth byte, 0x80, and gets alpha 128; "#FF8000" has three and gets 255.
    const std::uint8_t alpha = bytes->size() == 4 ? (*bytes)[3] : 255;
    return Colour{(*bytes)[0], (*bytes)[1], (*bytes)[2], alpha};
}

/// Builds widgets from one layout document; every wrong field is logged and given its default.
class LayoutBuilder {
public:
    // The label is held by reference, so it must outlive the builder; loadLayoutText creates and
    // uses the builder within one expression.
    explicit LayoutBuilder(const std::string& label) : label_(label) {}

    // Recurses depth first, with the root at depth 0. `where` is the path used in log messages,
    // such as root.children[2].children[0]. Null means that the spec was no object or the widget
    // could not be created; the caller then goes on without it.
    Widget* build(const json& spec, const std::string& where, int depth) {
        const bool isRoot = depth == 0;
        if (!spec.is_object()) {
            complain(where, "expected a widget object");
            return nullptr;
        }
        Widget* widget = makeKind(spec, where);
        if (widget == nullptr) return nullptr;
        widget->setLayoutFile(label_);
        if (auto name = text(spec, where, "name")) widget->setName(std::move(*name));

        // Starts from the size the widget already has, because makeKind may have set one, as a
        // picture takes its image's size. A 200 x 100 picture with just "width": 50 becomes 50 x
        // 100. Negative sizes become 0.
        Size2 size = widget->contentSize();
        if (auto w = number(spec, where, "width")) size.width = std::max(*w, 0.0f);
        if (auto h = number(spec, where, "height")) size.height = std::max(*h, 0.0f);
        widget->setContentSize(size);

        // Without an anchor the root is held by its (0, 0) corner and a child by its centre.
        widget->setAnchor(pair(spec, where, "anchor").value_or(isRoot ? Vec2{0, 0} : Vec2{0.5f, 0.5f}));
        widget->setPosition(number(spec, where, "x").value_or(0.0f), number(spec, where, "y").value_or(0.0f));
        // The uniform scale goes first, so that a scaleX or scaleY given beside it is applied
        // last.
        if (auto s = number(spec, where, "scale")) widget->setScale(*s);
        if (auto s = number(spec, where, "scaleX")) widget->setScaleX(*s);
        if (auto s = number(spec, where, "scaleY")) widget->setScaleY(*s);
        if (auto v = boolean(spec, where, "visible")) widget->setVisible(*v);
        if (auto o = integer(spec, where, "opacity", 0, 255)) widget->setOpacity(*o);
        if (auto c = colour(spec, where, "background")) widget->setBackground(*c);
        // The root has no parent here to receive its order, so it is set on the widget; a child's
        // order is passed to addChild below.
        if (isRoot) {
            if (auto order = integer(spec, where, "order", kIntMin, kIntMax)) widget->setOrder(*order);
        }

        const auto children = spec.find("children");
        if (children == spec.end()) return widget;
        if (!children->is_array()) {
            complain(where + ".children", "expected an array");
            return widget;
        }
        // Stops before the limit is passed: a widget at depth 63 is still built, but its children
        // are dropped, and the rest of the tree loads as usual.
        if (depth + 1 >= kMaxDepth) {
            complain(where + ".children", "nested too deeply; skipped");
            return widget;
        }
        for (std::size_t i = 0; i < children->size(); ++i) {
            const json& childSpec = (*children)[i];
            const std::string childWhere = where + ".children[" + std::to_string(i) + "]";
            Widget* child = build(childSpec, childWhere, depth + 1);
            // One unusable child does not cost its siblings; they keep their own index in `where`,
            // so messages still match the document.
            if (child == nullptr) continue;
            const int order = childSpec.is_object()
                                  ? integer(childSpec, childWhere, "order", kIntMin, kIntMax).value_or(0)
                                  : 0;
            widget->addChild(child, order);
        }
        return widget;
    }

private:
    static constexpr int kIntMin = std::numeric_limits<int>::min();
    static constexpr int kIntMax = std::numeric_limits<int>::max();

    // Creates the widget for "kind" and reads the fields that this kind alone has. A missing kind
    // gives a panel silently; a kind of the wrong type or an unknown name gives one after a
    // warning. A null from a create call is passed up to build.
    Widget* makeKind(const json& spec, const std::string& where) {
        const std::string kind = text(spec, where, "kind").value_or("panel");
        if (kind == "button") {
            Button* button = Button::create();
            if (button == nullptr) return nullptr;
            button->setImages(image(spec, where, "normal"), image(spec, where, "pressed"),
                              image(spec, where, "disabled"));
            if (auto e = boolean(spec, where, "enabled")) button->setEnabled(*e);
            // Read before the title is looked at, so a wrong titleSize is logged even on a button
            // with no title.
            const float titleSize = number(spec, where, "titleSize").value_or(28.0f);
            if (auto t = text(spec, where, "title")) button->setTitle(std::move(*t), titleSize);
            return button;
        }
        if (kind == "picture") {
            Picture* picture = Picture::create();
            if (picture != nullptr) picture->setImage(image(spec, where, "image"));
            return picture;
        }
        if (kind == "text") {
            Text* label = Text::create();
            if (label == nullptr) return nullptr;
            if (auto t = text(spec, where, "text")) label->setText(std::move(*t));
            if (auto s = number(spec, where, "fontSize")) label->setFontSize(*s);
            if (auto c = colour(spec, where, "colour")) label->setColour(*c);
            return label;
        }
        if (kind == "progress") {
            ProgressBar* bar = ProgressBar::create();
            if (bar == nullptr) return nullptr;
            bar->setImage(image(spec, where, "image"));
            if (auto p = number(spec, where, "percent")) bar->setPercent(*p);
            return bar;
        }
        if (kind == "digits") {
            char first = '0';
            if (auto f = text(spec, where, "firstChar")) {
                // size() counts bytes, so a non-ASCII character in UTF-8 has two or more and is
                // refused, which leaves '0' in place.
                if (f->size() == 1)
                    first = (*f)[0];
                else
                    complain(where + ".firstChar", "expected one character");
            }
            // An absent or wrong glyph size becomes 0, a value that DigitLabel::init refuses to
            // use with a strip.
            return DigitLabel::create(text(spec, where, "text").value_or(""),
                                      text(spec, where, "strip").value_or(""),
                                      integer(spec, where, "glyphWidth", 0, 4096).value_or(0),
                                      integer(spec, where, "glyphHeight", 0, 4096).value_or(0), first);
        }
        if (kind != "panel") complain(where + ".kind", "unknown kind '" + kind + "'; loaded as a panel");
        return Widget::create();
    }

    void complain(const std::string& where, const std::string& what) const {
        logWarning(label_ + ": " + where + ": " + what);
    }

    /// The field `key` of `spec` when present and of the right type, judged by `ok`.
    template <class Check>
    const json* field(const json& spec, const std::string& where, const char* key, Check ok,
                      const char* expected) const {
        // An absent key is silent and a wrong value is logged, but both return null, so a caller
        // has one default for the two. The result points into `spec` and is valid as long as the
        // document is.
        const auto it = spec.find(key);
        if (it == spec.end()) return nullptr;
        if (!ok(*it)) {
            complain(where + "." + key, std::string("expected ") + expected + "; using the default");
            return nullptr;
        }
        return &*it;
    }

    std::optional<float> number(const json& spec, const std::string& where, const char* key) const {
        const json* v = field(
            spec, where, key,
            [](const json& j) {
                // Judged as a double, before narrowing: 1e300 is finite as a double but outside
                // float's range, and the magnitude limit refuses it.
                return j.is_number() && std::isfinite(j.get<double>()) &&
                       std::fabs(j.get<double>()) <= kMaxMagnitude;
            },
            "a number of sensible size");
        if (v == nullptr) return std::nullopt;
        return static_cast<float>(v->get<double>());
    }

    std::optional<int> integer(const json& spec, const std::string& where, const char* key, int lo,
                               int hi) const {
        const auto inRange = [lo, hi](const json& j) {
            // The unsigned test must come first, because is_number_integer is true for unsigned
            // values too. Read as int64, 18446744073709551615 would turn into -1 and could pass.
            // The `hi >= 0` test keeps a negative limit, which the cast would make huge, from
            // accepting anything. A number written as 5.0 is stored as floating point and is
            // refused.
            if (j.is_number_unsigned())
                return j.get<std::uint64_t>() <= static_cast<std::uint64_t>(hi) && hi >= 0;
            if (j.is_number_integer()) {
                const auto n = j.get<std::int64_t>();
                return n >= lo && n <= hi;
            }
            return false;
        };
        const std::string expected = "an integer from " + std::to_string(lo) + " to " + std::to_string(hi);
        const json* v = field(spec, where, key, inRange, expected.c_str());
        if (v == nullptr) return std::nullopt;
        // The range check has already bounded the value by two ints, so neither conversion loses
        // anything.
        return static_cast<int>(v->get<std::int64_t>());
    }

    std::optional<bool> boolean(const json& spec, const std::string& where, const char* key) const {
        const json* v = field(
            spec, where, key, [](const json& j) { return j.is_boolean(); }, "true or false");
        if (v == nullptr) return std::nullopt;
        return v->get<bool>();
    }

    std::optional<std::string> text(const json& spec, const std::string& where, const char* key) const {
        const json* v = field(
            spec, where, key, [](const json& j) { return j.is_string(); }, "a string");
        if (v == nullptr) return std::nullopt;
        return v->get<std::string>();
    }

    std::optional<Colour> colour(const json& spec, const std::string& where, const char* key) const {
        const json* v = field(
            spec, where, key,
            [](const json& j) {
                // The text is parsed once here to judge it and again below to get the value, so
                // the second parse cannot fail.
                return j.is_string() && parseColour(j.get_ref<const std::string&>()).has_value();
            },
            "a colour \"#RRGGBBAA\"");
        if (v == nullptr) return std::nullopt;
        return parseColour(v->get_ref<const std::string&>());
    }

    std::optional<Vec2> pair(const json& spec, const std::string& where, const char* key) const {
        const json* v = field(
            spec, where, key,
            [](const json& j) {
                // The pair stands or falls as a whole: [0.5, "x"] gives no value, and the caller's
                // default replaces both numbers.
                if (!j.is_array() || j.size() != 2) return false;
                for (const json& n : j) {
                    if (!n.is_number() || !std::isfinite(n.get<double>()) ||
                        std::fabs(n.get<double>()) > kMaxMagnitude) {
                        return false;
                    }
                }
                return true;
            },
            "two numbers");
        if (v == nullptr) return std::nullopt;
        return Vec2{static_cast<float>((*v)[0].get<double>()), static_cast<float>((*v)[1].get<double>())};
    }

    ImageRef image(const json& spec, const std::string& where, const char* key) const {
        const json* v = field(
            spec, where, key,
            [](const json& j) {
                if (!j.is_object()) return false;
                const auto name = j.find("name");
                const auto source = j.find("source");
                if (name == j.end() || !name->is_string()) return false;
                // An absent source is accepted and means a file. Any other value than "file" or
                // "frame" rejects the whole image, even when its name is good.
                return source == j.end() ||
                       (source->is_string() && (*source == "file" || *source == "frame"));
            },
            "an image {\"name\": ..., \"source\": \"file\" or \"frame\"}");
        if (v == nullptr) return {};
        const auto source = v->find("source");
        const bool frame = source != v->end() && *source == "frame";
        // The const operator[] requires the key to exist; the check above has already found "name"
        // and seen that it is a string.
        return {(*v)["name"].get<std::string>(), frame ? ImageSource::Frame : ImageSource::File};
    }

    const std::string& label_;
};

}  // namespace

Widget* loadLayout(const std::string& file) {
    // A read failure is reported here as a missing layout; from then on the file name serves as
    // the label in messages.
    const auto text = Assets::shared().read(file);
    if (!text) {
        logWarning(file + ": layout not found");
        return nullptr;
    }
    return loadLayoutText(*text, file);
}

Widget* loadLayoutText(std::string_view text, const std::string& label) {
    // With exceptions off, bad syntax comes back as a discarded value. The fallback returns the
    // same value, so the one test below covers both ways of failing.
    const json doc =
        guarded([&] { return json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false); },
                [](const char*) { return json(json::value_t::discarded); });
    if (doc.is_discarded()) {
        logWarning(label + ": malformed layout (not valid JSON)");
        return nullptr;
    }
    if (!doc.is_object()) {
        logWarning(label + ": malformed layout (not a JSON object)");
        return nullptr;
    }
    const auto format = doc.find("format");
    const auto version = doc.find("version");
    // The end() tests stand before the comparisons because an end iterator must not be
    // dereferenced. The version must equal 1, so a document with version 2 is refused whole rather
    // than read in part.
    if (format == doc.end() || *format != "lumo-layout" || version == doc.end() || *version != 1) {
        logWarning(label + ": not a lumo-layout version 1 file");
        return nullptr;
    }
    const auto root = doc.find("root");
    if (root == doc.end() || !root->is_object()) {
        logWarning(label + ": malformed layout (no root widget)");
        return nullptr;
    }
    // Every access is type-checked first.
    return guarded([&] { return LayoutBuilder(label).build(*root, "root", 0); },
                   [&](const char* what) -> Widget* {
                       // A failure that is thrown while building ends in a logged null, the same
                       // result callers get for a malformed document.
                       logError(label + ": layout failed to load (" + what + ")");
                       return nullptr;
                   });
}

}  // namespace engine::ui
