#pragma once

#include "core/device/DialogDelegate.h"
#include "core/device/VideoPlaybackDelegate.h"
#include "core/events/EventListener.h"
#include "promo/PromoOperator.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

class Dialog;

// The "fullscreen" placement: one promo at a time in a message box over the game (background
// picture, logo, body text, the promo's video over it when downloaded), offered every so many
// returns from the reaction result screen and on request. The rotation order is kept in the
// cache folder, so it goes on across launches.
class FullscreenPromoOperator : public PromoOperator,
                                public DialogDelegate,
                                public virtual EventListener,
                                public VideoPlaybackDelegate {
public:
    static constexpr char kTemplate[] = "message_box/fullscreen_promo.xml";
    static constexpr char kDialogId[] = "FullscreenPromoOperator";
    static constexpr char kPlaylistFile[] = "fullscreen_promo_playlist.xml";
    static constexpr char kVideoRole[] = "fullscreen_promo_video";
    static constexpr char kBackgroundRole[] = "fullscreen_promo_background_image";
    static constexpr char kLogoRole[] = "fullscreen_promo_logo_image";
    static constexpr char kBodyRole[] = "body";

    // What the operator asks of the game; each function may be empty.
    struct Context {
        // The current game's name while that game is unlocked; nothing without one.
        std::function<std::optional<std::string>()> unlockedGame;
        // Gives back the reference that the manager's loadImage took on a picture.
        std::function<void(const std::string& path)> releaseImage;
    };

    // Registers with the manager, reads the entries (the saved order when it still fits) and
    // listens for the returns from the reaction result screen. Becomes the instance.
    FullscreenPromoOperator(PromoManager& manager, Context context);
    ~FullscreenPromoOperator() override;

    // The operator of the running game; null while there is none.
    static FullscreenPromoOperator* instance();

    void reload() override;
    // Queues the box of the next ready promo; nothing when none is ready.
    void show();
    bool processEvent(Event* event) override;
    void dialogShown(Dialog* dialog, unsigned tag) override;
    void dialogClosed(Dialog* dialog, unsigned tag) override;
    void playbackStarted() override;
    void playbackClosed(bool byUser) override;

    // The picked entry (kept until its box closes), else the first ready one; null when none
    // is ready.
    PromoEntry* pickNext();
    bool shouldShow();
    void countdown();
    PromoEntry* current() const { return m_current; }
    // The playlist file's text for the present order: UTF-8, through the shared save writer.
    std::string playlistText() const;
    // Boxes queued or up, each holding one lock of the manager.
    std::size_t openBoxes() const { return m_boxes.size(); }

protected:
    bool isReady(const PromoEntry& entry) override;

private:
    struct PlaylistItem {
        int id = -1;
        int verticalPriority = -1;
        int horizontalPriority = -1;
    };
    // Nothing for a missing or unusable file, a wrong root or no items.
    std::optional<std::vector<PlaylistItem>> readPlaylist() const;
    bool playlistMatches(const std::vector<PlaylistItem>& items) const;
    void restorePlaylist(const std::vector<PlaylistItem>& items);
    void savePlaylist() const;
    void markShown();
    void sendStat(const char* name, const PromoEntry* entry) const;
    void releaseImages(Dialog* dialog);

    Context m_context;
    PromoEntry* m_current = nullptr;
    // The entry each queued or shown box presents; the manager stays locked meanwhile.
    std::map<Dialog*, PromoEntry*> m_boxes;
    // Pictures given to a shown box, released when it closes.
    std::map<Dialog*, std::vector<std::string>> m_heldImages;
};
