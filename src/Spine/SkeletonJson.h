#pragma once

#include "Spine/SkeletonData.h"

#include <memory>
#include <string>
#include <string_view>

namespace skel {

// Reads a JSON skeleton (see README.md) whose attachments come from atlas. Every name a
// file refers to (parent bones, slot bones, attachments, atlas regions, mesh indices, bones
// of weights, the bones, slots and events of timelines) is checked; a bad file logs one
// sentence naming the file and the bad value and gives null. Unknown keys are skipped and
// logged once.
std::unique_ptr<SkeletonData> readSkeletonJson(std::string_view text, const Atlas& atlas, const std::string& path);

} // namespace skel
