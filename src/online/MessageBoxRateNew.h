#pragma once

#include "core/device/DialogDelegate.h"
#include "screens/ZMessageBox.h"

#include <string>

// The rate prompt: the platform's own review prompt when it has one, else five stars and the
// buttons to rate, like, dislike, close or complain. A low rating or a dislike leads to the
// complaint box and from there to the support page; four or five stars to the store's review
// page. Both boxes are queued with the application, which frees each once the dialog queue
// has let it go; this box outlives its own dialog while its complaint box still reports to it.
class MessageBoxRateNew : public ZMessageBox, public DialogDelegate {
public:
    static constexpr char kComplaintTemplate[] = "message_box/message_box_rate2_new.xml";
    static constexpr char kShouldSuggest[] = "config_should_suggest_rate_and_review";

    explicit MessageBoxRateNew(const std::string& templatePath);
    ~MessageBoxRateNew() override;

    void onShow() override;
    void onButtonClicked(ZButton* button) override;
    void refreshStars();
    void openComplaintBox();

    void dialogShown(Dialog* dialog, unsigned tag) override;
    void dialogClosed(Dialog* dialog, unsigned tag) override;

    int getRating() const { return m_rating; }
    // The complaint box now reporting to this box; null when there is none.
    ZMessageBox* getComplaintBox() const { return m_complaintBox; }

private:
    void openSupportPage();
    bool inComplaintBox(const Widget* widget) const;
    void switchOfferOff();

    int m_rating = 0;
    // Queued with the application, which owns it; cleared once it has closed or was replaced.
    ZMessageBox* m_complaintBox = nullptr;
    // The support page was opened for the current complaint box: its closing opens no second one.
    bool m_supportOpened = false;
    bool m_done = false;
};
