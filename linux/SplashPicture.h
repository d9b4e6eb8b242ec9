#pragma once

#include <memory>
#include <string>

class ofTexture;

namespace host {

// A PNG picture of a launch view as a texture (GL context current); null, logged, when the
// file cannot be read, so that part of the view stays empty.
std::unique_ptr<ofTexture> loadSplashPicture(const std::string& path);

} // namespace host
