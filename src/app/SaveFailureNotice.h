#pragma once

#include <functional>
#include <set>
#include <string>

// Tells the player when the device could not write a save (a full disk, a file size limit):
// one box in the player's language while any save fails, again only after they all landed.
// The device keeps trying the writes; the box says so. Main thread only.
class SaveFailureNotice {
public:
    // Shows a box with the text key and its one button.
    using ShowBox = std::function<void(const std::string& textKey, const std::string& button)>;

    static constexpr const char* kTextKey = "SAVE_WRITE_FAILED";
    static constexpr const char* kButton = "DISMISS";

    // Hears the device's write fates of the files in `savesFolder` (the documents folder; the
    // cache holds nothing of the player's) from now on; they stop when the notice goes.
    SaveFailureNotice(std::string savesFolder, ShowBox show);
    ~SaveFailureNotice();
    SaveFailureNotice(const SaveFailureNotice&) = delete;
    SaveFailureNotice& operator=(const SaveFailureNotice&) = delete;

    void onWriteFate(const std::string& path, bool landed);
    bool isShowing() const { return m_shown; }

private:
    std::string m_savesFolder;
    ShowBox m_show;
    std::set<std::string> m_failing;
    bool m_shown = false;
};
