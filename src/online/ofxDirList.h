#pragma once

#include <string>
#include <vector>

// Hears the entries of a listed folder.
class ofxDirListDelegate {
public:
    virtual ~ofxDirListDelegate() = default;
    virtual void onDirListed(const std::vector<std::string>& names) = 0;
};

// The application frame's folder lister: the entry names of a folder through the Device,
// names beginning with "." left out, handed to the delegate before it returns (an empty
// list when the folder cannot be read).
class ofxDirList {
public:
    static void listDir(const std::string& folder, ofxDirListDelegate& delegate);
};
