/*
 * Answers from fields a test fills in and logs requests in separate lists by kind, so order is
 * kept within a list but not between lists. Message boxes leave a record in boxes; the calls that
 * must return a dialog also make a plain Dialog in shownDialogs. A test plays the user by storing
 * an answer in results under that dialog's address, which getMessageBoxResult then reports, and by
 * calling the delegate kept in the record.
 */
#pragma once

#include "game/LogicReactionInfo.h"
#include "progress/ProgressServices.h"
#include "progress/log/BaseReactionLogItem.h"
#include "progress/log/MessageBoxShareReaction.h"
#include "progress/log/ReactionShareBox.h"

#include "screens/Dialog.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// Stands in for the application, its dialog manager, the notification log's owner, the
// shop's sale timers, message boxes, screens, sounds and images as the status bar and the
// episode widgets see them. Installs itself for its lifetime; answers from plain fields and
// records every call.
class FakeProgressServices : public ProgressServices {
public:
    struct MessageBox {
        DialogDelegate* delegate = nullptr;
        unsigned tag = 0;
        std::string message;
        std::string button1;
        std::string button2;
        std::string dialogId;
    };

    FakeProgressServices() { ProgressServices::setInstance(this); }
    // Hands over null rather than an earlier instance, so two of these must not overlap: the first
    // to go would uninstall the other.
    ~FakeProgressServices() override { ProgressServices::setInstance(nullptr); }
    FakeProgressServices(const FakeProgressServices&) = delete;
    FakeProgressServices& operator=(const FakeProgressServices&) = delete;

    GameFlow* getGameFlow() override { return flow; }
    bool isDialogManagerIdle() override { return dialogsIdle; }
    bool hasCurrentDialog() override { return dialogUp; }
    NotificationLog* getNotificationLog() override { return log; }
    std::int64_t getAutoOffersRemainingTime() override
    {
        ++saleQueries;
        return offersRemaining;
    }
    std::int64_t getAutoActionRemainingTime() override { return actionRemaining; }
    std::int64_t getLastUpdateTime() override { return now; }
    void showMessageBox(DialogDelegate* delegate, unsigned tag, const std::string& message, const std::string& button1,
                        const std::string& button2) override
    {
        boxes.push_back({delegate, tag, message, button1, button2});
    }
    Dialog* showMessageBoxWithId(const std::string& dialogId, DialogDelegate* delegate, unsigned tag,
                                 const std::string& message, const std::string& button1,
                                 const std::string& button2) override
    {
        boxes.push_back({delegate, tag, message, button1, button2, dialogId});
        Dialog& shown = shownDialogs.emplace_back();
        shown.setDialogId(dialogId);
        return &shown;
    }
    void forgetDialogDelegate(const DialogDelegate* delegate) override
    {
        // Each record of this delegate loses its pointer but stays in the list, so a test cannot
        // call a destroyed delegate through it, and the positions and count in boxes do not
        // change.
        for (MessageBox& box : boxes) {
            if (box.delegate == delegate)
                box.delegate = nullptr;
        }
    }
    bool hasInAppSupport() override { return inApp; }
    std::size_t artifactCatalogueSize() override { return artifacts; }
    Dialog* showArtifactsEpisodeBox(DialogDelegate* delegate, unsigned tag, const std::vector<std::string>& needed,
                                    bool canBeOpened, bool skipFree) override
    {
        // Logged twice: the general record, with the fixed message "artifacts", keeps the delegate
        // and tag, and artifactBoxes keeps the arguments particular to this box.
        boxes.push_back({delegate, tag, "artifacts", "", "", ""});
        artifactBoxes.push_back({needed, canBeOpened, skipFree});
        return &shownDialogs.emplace_back();
    }
    std::optional<int> getMessageBoxResult(Dialog* dialog) override
    {
        // A dialog with no entry gives an empty optional, which keeps "not answered" apart from an
        // answer of 0.
        const auto found = results.find(dialog);
        return found != results.end() ? std::optional<int>(found->second) : std::nullopt;
    }
    void changeLayout(const std::string& name, const std::string& transition) override
    {
        layouts.emplace_back(name, transition);
    }
    void playSound(const std::string& name) override { sounds.push_back(name); }
    ScalingImage* getImage(const std::string& name) override
    {
        // A name the test did not register returns null and is not noted in taken, so taken can be
        // matched against released.
        const auto found = images.find(name);
        if (found == images.end())
            return nullptr;
        taken.push_back(name);
        return found->second;
    }
    void releaseImage(const std::string& name) override { released.push_back(name); }
    std::unique_ptr<ReactionShareBox> createReactionShareBox() override
    {
        // Counted before the check, so an attempt made while sharing is unavailable also adds one,
        // then returns null.
        ++shareBoxesMade;
        return sharingAvailable ? ProgressServices::createReactionShareBox() : nullptr;
    }
    // Records what the real box was given: the reaction of its row and its network.
    void showReactionShareBox(ReactionShareBox& box) override
    {
        // The pointer is kept even when the cast below fails, and it is not owned: it dangles once
        // the box is destroyed, while the texts copied below stay usable.
        shownShareBoxes.push_back(&box);
        auto* shown = dynamic_cast<MessageBoxShareReaction*>(&box);
        if (shown == nullptr)
            return;
        // A box without a row adds a network but no reaction, so the two lists can differ in
        // length and their indices need not match.
        if (const BaseReactionLogItem* line = shown->getReactionLine())
            sharedReactions.push_back(line->getReaction().toString());
        shareNetworks.push_back(shown->getNetwork());
    }

    GameFlow* flow = nullptr;
    bool dialogsIdle = true;
    bool dialogUp = false;
    NotificationLog* log = nullptr;
    std::int64_t offersRemaining = 0;
    std::int64_t actionRemaining = 0;
    int saleQueries = 0;
    std::int64_t now = 1'700'000'000;
    std::vector<MessageBox> boxes;
    bool inApp = false;
    std::size_t artifacts = 0;
    struct ArtifactBox {
        std::vector<std::string> needed;
        bool canBeOpened = false;
        bool skipFree = false;
    };
    std::vector<ArtifactBox> artifactBoxes;
    // The dialogs handed out by the calls above; stable addresses.
    std::deque<Dialog> shownDialogs;
    // The answer each dialog closed with, as a message box.
    std::map<Dialog*, int> results;
    std::vector<std::pair<std::string, std::string>> layouts;
    std::vector<std::string> sounds;
    // Pointers are borrowed: the test keeps the images alive, and releaseImage only notes the
    // name.
    std::map<std::string, ScalingImage*> images;
    std::vector<std::string> taken;
    std::vector<std::string> released;
    bool sharingAvailable = true;
    int shareBoxesMade = 0;
    std::vector<ReactionShareBox*> shownShareBoxes;
    // What the shown share boxes held: each reaction's text and each network.
    std::vector<std::string> sharedReactions;
    std::vector<std::string> shareNetworks;
};

} // namespace testsupport
