#include "engine/geometry.h"

#include <limits>

namespace engine {

Affine Affine::inverse() const {
    const float det = a * d - b * c;
    if (det == 0.0f) {
        // A collapsed node (scale 0) has no inverse; NaN coordinates fall inside no rectangle,
        // so such a node can never be hit.
        const float nan = std::numeric_limits<float>::quiet_NaN();
        return {nan, nan, nan, nan, nan, nan};
    }
    const float inv = 1.0f / det;
    const float ia = d * inv;
    const float ib = -b * inv;
    const float ic = -c * inv;
    const float id = a * inv;
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

}  // namespace engine
