#pragma once
// Plain 2D value types. Lengths are design units unless a name says pixels.
#include <cstdint>

namespace engine {

struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;
    constexpr Vec2() = default;
    constexpr Vec2(float px, float py) : x(px), y(py) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr bool operator==(const Vec2&) const = default;
};

struct Size2 {
    float width = 0.0f;
    float height = 0.0f;
    constexpr bool operator==(const Size2&) const = default;
};

/// Axis-aligned rectangle; `origin` is the lower-left corner (y grows upwards).
struct Rect {
    Vec2 origin;
    Size2 size;
    /// Edges included.
    [[nodiscard]] constexpr bool contains(Vec2 p) const {
        return p.x >= origin.x && p.x <= origin.x + size.width && p.y >= origin.y &&
               p.y <= origin.y + size.height;
    }
    [[nodiscard]] constexpr Vec2 centre() const {
        return {origin.x + size.width * 0.5f, origin.y + size.height * 0.5f};
    }
    constexpr bool operator==(const Rect&) const = default;
};

struct Colour {
    std::uint8_t r = 255;
    std::uint8_t g = 255;
    std::uint8_t b = 255;
    std::uint8_t a = 255;
    constexpr bool operator==(const Colour&) const = default;
};

/// 2D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    [[nodiscard]] constexpr Vec2 apply(Vec2 p) const {
        return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty};
    }
    /// The transform that applies `inner` first, then this one.
    [[nodiscard]] constexpr Affine then(const Affine& inner) const {
        return {a * inner.a + c * inner.b, b * inner.a + d * inner.b,
                a * inner.c + c * inner.d, b * inner.c + d * inner.d,
                a * inner.tx + c * inner.ty + tx, b * inner.tx + d * inner.ty + ty};
    }
    [[nodiscard]] Affine inverse() const;
    constexpr bool operator==(const Affine&) const = default;
};

}  // namespace engine
