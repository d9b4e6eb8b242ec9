#pragma once

#include "animation/EffectorGroup.h"
#include "core/events/EventListener.h"
#include "render/widgets/BkgImage.h"
#include "render/widgets/ZButtonDelegate.h"
#include "screens/Dialog.h"

#include <map>
#include <string>

class Label;
class PriceTag;
class ZButton;
class ZMessageBoxManager;

// The generic modal message box: a dialog read from a template, with a message, up to three
// answer buttons, a price line, close, dismiss and advertising buttons, and a darkened
// backdrop over the current screen. The delegate reads the result once the box has gone.
class ZMessageBox : public Dialog, public ZButtonDelegate, public EventListener {
public:
    enum Result : int { kNone = 0, kLeft = 1, kMiddle = 2, kRight = 3, kClose = 4, kAdvertising = 5 };
    enum TextIndex : int { kMessage = 0, kLeftText = 1, kMiddleText = 2, kRightText = 3 };
    static constexpr int kBackdropZ = 2000;
    static const std::string kDefaultTemplate;
    static const std::string kBackdropPicture;

    explicit ZMessageBox(const std::string& templatePath = "");
    ~ZMessageBox() override;

    void onShow() override;
    void onHide() override;
    void update(const ZTime& dt) override;
    void arrangeChildren() override;
    void dismiss() override;
    void closeImmediately() override;
    void setResult() override;
    virtual void onButtonClicked(ZButton* button) override;
    bool processEvent(Event*) override { return false; }

    void setText(int index, const std::string& key);
    void setButtonMode(int mode);
    void setPrice(const std::string& price);
    void setPriceIcon(const std::string& icon) { m_priceIcon = icon; }
    // Shows the advertising button (hidden otherwise); its click closes the box with result 5.
    void setAdvertising(bool shown);
    bool hasAdvertising() const { return m_advertisingShown; }
    int getResult() const { return m_result; }
    int getButtonMode() const { return m_buttonMode; }
    const std::map<int, std::string>& getTexts() const { return m_texts; }
    const std::string& getPriceText() const { return m_priceText; }
    void setPool(ZMessageBoxManager* pool) { m_pool = pool; }
    ZMessageBoxManager* getPool() const { return m_pool; }
    const std::string& getPoolKey() const { return m_poolKey; }
    // Forgets what the last use stored: texts back to the template's, mode 0, no price, no
    // advertising button.
    void resetContent();

    BkgImage& getBackdrop() { return m_backdrop; }
    Label* getMessage() const { return m_message; }
    Widget* getMessageField() const { return m_messageField; }
    PriceTag* getPriceTag() const { return m_price; }
    ZButton* getButton(const std::string& name) const;

private:
    struct TemplateText {
        bool isKey = false;
        std::string text;
    };
    void bindChildren();
    Label* textLabel(int index) const;
    void placeMessage();

    int m_result = kNone;
    ZButton* m_left = nullptr;
    ZButton* m_middle = nullptr;
    ZButton* m_right = nullptr;
    ZButton* m_close = nullptr;
    ZButton* m_dismiss = nullptr;
    ZButton* m_advertising = nullptr;
    Widget* m_messageField = nullptr;
    Label* m_message = nullptr;
    // The price line; a label holding the raw price text.
    PriceTag* m_price = nullptr;
    Label* m_leftText = nullptr;
    Label* m_rightText = nullptr;
    Label* m_middleText = nullptr;
    int m_buttonMode = 0;
    std::string m_priceText;
    std::string m_priceIcon;
    std::map<int, std::string> m_texts;
    BkgImage m_backdrop;
    EffectorGroup m_backdropEffectors;
    ZMessageBoxManager* m_pool = nullptr;
    std::string m_poolKey;
    bool m_advertisingShown = false;
    // The texts the template gave the four labels, read when they were first bound.
    std::map<int, TemplateText> m_templateTexts;
    float m_priceXmlHeight = 0.0f;
};
