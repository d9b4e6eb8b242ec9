/*
 * Gives the Spine tests a small atlas and skeleton as plain text. The two belong together:
 * attachments in kChain name regions of kAtlas directly or through "path", so a renamed region
 * must change in both. atlas() parses the first text, while kChain stays text for a test to parse.
 * In the "weighted" mesh each vertex is a bone count, then index, x, y and weight per bone: the
 * second hangs half on upper at (10, 0) and half on lower at (30, 0), so its setup pose is (20,
 * 0).
 */
#pragma once

#include "Spine/Atlas.h"
#include "Spine/SkeletonData.h"
#include "Spine/SkeletonJson.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace spinetest {

// The regions fill the 64 by 32 page without overlap: box and tip share the left half's top row,
// skin takes the right half.
inline const char* kAtlas = R"(# one page, three regions
page chain.png 64 32
region box 0 0 16 16
region tip 16 0 16 16
region skin 32 0 32 32
)";

// root -> upper (10 to the right) -> lower (at the end of upper, turned 90 degrees).
inline const char* kChain = R"({
  "bones": [
    {"name": "root"},
    {"name": "upper", "parent": "root", "x": 10, "length": 20},
    {"name": "lower", "parent": "upper", "x": 20, "rotation": 90}
  ],
  "slots": [
    {"name": "a", "bone": "upper", "attachment": "box"},
    {"name": "b", "bone": "lower", "attachment": "tip", "color": "ff000080"},
    {"name": "glow", "bone": "root", "blend": "additive"},
    {"name": "m", "bone": "root", "attachment": "plain"}
  ],
  "skin": {
    "a": {"box": {"width": 4, "height": 2}},
    "b": {"tip": {"x": 1}, "tip2": {"path": "tip"}},
    "glow": {"glow": {"path": "box"}},
    "m": {
      "plain": {"type": "mesh", "path": "skin", "uvs": [0,0, 1,0, 0,1], "triangles": [0,1,2],
                "vertices": [0,0, 2,0, 0,2]},
      "weighted": {"type": "mesh", "path": "skin", "uvs": [0,0, 1,0, 0,1], "triangles": [0,1,2],
                   "vertices": [1, 1, 0,0,1,  2, 1, 0,0,0.5, 2, 0,0,0.5,  1, 2, 1,0,1]}
    }
  },
  "events": {"step": {"string": "thud"}, "plain": {}},
  "animations": {
    "move": {
      "bones": {
        "upper": {"translate": [{"time": 0, "x": 0, "y": 0}, {"time": 1, "x": 100, "y": 0}]},
        "lower": {"rotate": [{"time": 0, "angle": 0, "curve": "stepped"}, {"time": 1, "angle": 40}]}
      },
      "slots": {
        "a": {"color": [{"time": 0, "color": "ffffffff", "curve": [0.25, 0, 0.75, 1]}, {"time": 1, "color": "000000ff"}],
              "attachment": [{"time": 0.5, "name": null}]},
        "glow": {"attachment": [{"time": 0, "name": "glow"}]}
      },
      "drawOrder": [{"time": 0.5, "offsets": [{"slot": "a", "offset": 2}]}],
      "events": [{"time": 0.25, "name": "step"}, {"time": 0.75, "name": "plain", "string": "own"}]
    },
    "still": {"bones": {"upper": {"scale": [{"time": 0, "x": 2, "y": 3}]}}},
    "empty": {}
  }
})";

// Each call parses the text anew, and the caller owns the result.
inline std::unique_ptr<skel::Atlas> atlas()
{
    return skel::Atlas::read(kAtlas, "chain/chain.atlas");
}

} // namespace spinetest
