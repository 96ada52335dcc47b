#pragma once

namespace quorrin {

// The scale a picture viewer may show its picture at.
inline constexpr float kMinBitmapScale = 0.01f;
inline constexpr float kMaxBitmapScale = 10.0f;

// The scale at which a width x height picture fits wholly into a viewer of
// viewWidth x viewHeight: shrunk until it fits both ways, never enlarged, 1
// for a viewer without width or height, limited to the viewer's range.
float FitImageScale(float width, float height, float viewWidth, float viewHeight);

// Limits a requested scale to the viewer's range.
float ClampBitmapScale(float scale);

} // namespace quorrin
