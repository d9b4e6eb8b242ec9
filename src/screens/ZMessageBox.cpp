/*
 * Runs a modal message box read from an XML template, from showing to its return to a pool. The
 * setters store content, and arrangeChildren later writes it into the widgets that bindChildren
 * found, so a box can be filled before it is bound. A click records the result before closing
 * starts, and onHide takes the backdrop down and hands the box back. The backdrop is a child of
 * the current screen, not of the box, so this class itself adds, animates and removes it.
 */
#include "screens/ZMessageBox.h"

#include "animation/EffectorWidgetAlpha.h"
#include "render/font/ScalingFont.h"
#include "render/widgets/Label.h"
#include "render/widgets/WidgetServices.h"
#include "render/widgets/ZButton.h"
#include "screens/PriceTag.h"
#include "screens/ScreenServices.h"
#include "screens/ZMessageBoxManager.h"

#include <algorithm>

const std::string ZMessageBox::kDefaultTemplate = "message_box/message_box.xml";
const std::string ZMessageBox::kBackdropPicture = "message_box/semiblack.png";

namespace {
template <class T> T* findAs(Widget* root, const std::string& name)
{
    return root ? dynamic_cast<T*>(root->findChild(name, true)) : nullptr;
}
} // namespace

// The pool key is the path as passed, not the default template that replaces an empty one, because
// the manager files the box under that same argument.
ZMessageBox::ZMessageBox(const std::string& templatePath) : m_poolKey(templatePath)
{
    setXmlFile(templatePath.empty() ? kDefaultTemplate : templatePath);
}

ZMessageBox::~ZMessageBox()
{
    // The backdrop is a member: it must leave the current screen before it goes.
    m_backdrop.removeFromParent();
    m_backdropEffectors.clear();
}

// Runs at each onShow. A part the template lacks stays null, and code using it must check. The
// message and the price are looked up inside the message field, so without that field both are
// null.
void ZMessageBox::bindChildren()
{
    m_messageField = findChild("message_field", true);
    m_message = findAs<Label>(m_messageField, "message");
    m_price = findAs<PriceTag>(m_messageField, "price");
    m_leftText = findAs<Label>(this, "left_text");
    m_rightText = findAs<Label>(this, "right_text");
    m_middleText = findAs<Label>(this, "middle_text");
    m_left = findAs<ZButton>(this, "left");
    m_right = findAs<ZButton>(this, "right");
    m_middle = findAs<ZButton>(this, "middle");
    m_close = findAs<ZButton>(this, "close");
    m_dismiss = findAs<ZButton>(this, "dismiss");
    m_advertising = findAs<ZButton>(this, "advertising");
    for (ZButton* button : {m_left, m_right, m_middle, m_close, m_dismiss, m_advertising})
        if (button)
            button->acceptButtonDelegate(this);
    // Only the first binding records a template text: on later shows the label may already hold a
    // caller's text, and resetContent would then restore the wrong one.
    for (int index = kMessage; index <= kRightText; ++index) {
        Label* label = textLabel(index);
        if (label && !m_templateTexts.contains(index))
            m_templateTexts[index] = TemplateText{label->isTextKey(), label->getText()};
    }
    if (m_price && m_priceXmlHeight == 0.0f)
        m_priceXmlHeight = m_price->getOriginalRect().height;
}

Label* ZMessageBox::textLabel(int index) const
{
    switch (index) {
    case kMessage:
        return m_message;
    case kLeftText:
        return m_leftText;
    case kMiddleText:
        return m_middleText;
    case kRightText:
        return m_rightText;
    default:
        return nullptr;
    }
}

ZButton* ZMessageBox::getButton(const std::string& name) const
{
    if (name == "left")
        return m_left;
    if (name == "middle")
        return m_middle;
    if (name == "right")
        return m_right;
    if (name == "close")
        return m_close;
    if (name == "dismiss")
        return m_dismiss;
    if (name == "advertising")
        return m_advertising;
    return nullptr;
}

void ZMessageBox::onShow()
{
    Dialog::onShow();
    bindChildren();
    setLayoutDirty();
    if (ScalingImage* picture = screenServices().getImage(kBackdropPicture))
        m_backdrop.setTexture(picture);
    WidgetServices& services = widgetServices();
    m_backdrop.setRect(ofRectangle(0.0f, 0.0f, services.getVirtualWidth(), services.getVirtualHeight()));
    m_backdropEffectors.add(new EffectorWidgetAlpha(&m_backdrop, 0.0f, 0.2f, 0.0f, 1.0f), true);
    if (Widget* screen = services.getCurrentLayout())
        if (!m_backdrop.getParent())
            screen->addChild(&m_backdrop, kBackdropZ, true);
    m_result = kNone;
    // The manager shows the box after the frame's updates: arranged only at the next one, its
    // first frame would show the template's buttons and price, or a pooled box's last texts.
    arrangeChildren();
}

void ZMessageBox::update(const ZTime& dt)
{
    Dialog::update(dt);
    m_backdropEffectors.update(dt);
}

// The string goes to the label as a key, not as raw text. An index outside 0 to 3 is stored but
// reaches no label.
void ZMessageBox::setText(int index, const std::string& key)
{
    m_texts[index] = key;
    setLayoutDirty();
}

void ZMessageBox::setButtonMode(int mode)
{
    m_buttonMode = mode;
    setLayoutDirty();
}

// Clears the icon too, so setPriceIcon has to come after this call; a price set alone gets the
// tag's default icon.
void ZMessageBox::setPrice(const std::string& price)
{
    m_priceText = price;
    m_priceIcon.clear();
    setLayoutDirty();
}

void ZMessageBox::setAdvertising(bool shown)
{
    m_advertisingShown = shown;
    setLayoutDirty();
}

void ZMessageBox::resetContent()
{
    m_texts.clear();
    m_buttonMode = 0;
    m_priceText.clear();
    m_priceIcon.clear();
    m_advertisingShown = false;
    for (const auto& [index, original] : m_templateTexts)
        if (Label* label = textLabel(index))
            label->setText(original.isKey, original.text);
    setLayoutDirty();
}

void ZMessageBox::arrangeChildren()
{
    Widget::arrangeChildren();

    auto show = [](ZButton* button, bool visible) {
        if (button)
            button->setVisible(visible);
    };
    switch (m_buttonMode) {
    case 1:
        show(m_middle, true);
        show(m_left, false);
        show(m_right, false);
        break;
    case 2:
        show(m_middle, false);
        show(m_left, true);
        show(m_right, true);
        break;
    case 3:
        show(m_middle, true);
        show(m_left, true);
        show(m_right, true);
        break;
    default:
        break;
    }
    show(m_advertising, m_advertisingShown);

    for (const auto& [index, key] : m_texts)
        if (Label* label = textLabel(index))
            label->setText(true, key);

    // The price is fitted and its visibility set before placeMessage, which reads both. Each pass
    // starts again from zero width and the template's height, so the size of an earlier fit is not
    // carried over.
    if (m_price) {
        if (!m_priceText.empty()) {
            ofRectangle rect = m_price->getRect();
            rect.width = 0.0f;
            rect.height = m_priceXmlHeight;
            m_price->setRect(rect);
            m_price->setIcon(m_priceIcon);
            m_price->setText(m_priceText, false);
            m_price->fitToText();
        }
        m_price->setVisible(!m_priceText.empty());
    }

    if (m_messageField && m_message)
        placeMessage();

    // Stretched well past the box: with the box at (200, 100) on a 1024 by 768 screen the
    // rectangle is (-400, -200, 2048, 1536).
    if (Widget* black = findChild("black", true)) {
        WidgetServices& services = widgetServices();
        const ofRectangle& box = getRect();
        black->setRect(ofRectangle(-2.0f * box.x, -2.0f * box.y, 2.0f * services.getVirtualWidth(),
                                   2.0f * services.getVirtualHeight()));
    }
}

// Centres message, gap and price as one block; the caller has checked that message and field
// exist. With a field height of 200, a message of 60, a price of 40 and a line of 30, the block is
// 130, so the message goes to 35 and the price to 125. In a field of 120 that block does not fit:
// the gap drops to 15 and the top becomes 2.5. Without a shown price the message is centred alone.
void ZMessageBox::placeMessage()
{
    ofRectangle rect = m_message->getRect();
    rect.height = 0.0f;
    m_message->setRect(rect);
    m_message->fitToText();
    const float messageHeight = m_message->getRect().height;
    const ScalingFont* font = m_message->getFont();
    const float fontLine = font ? font->getLineHeight() : 0.0f;
    float gap = std::max(fontLine, static_cast<float>(m_message->getLineHeight()));
    float priceHeight = m_price ? m_price->getRect().height : 0.0f;
    const ofRectangle& field = m_messageField->getRect();
    if (!m_price || m_priceText.empty() || !m_price->isVisible()) {
        gap = 0.0f;
        priceHeight = 0.0f;
    } else if (messageHeight + priceHeight + gap > field.height) {
        gap = fontLine / 2.0f;
    }
    const float top = (field.height - (messageHeight + priceHeight + gap)) / 2.0f;
    m_message->setPosition(m_message->getRect().x, top);
    if (m_price)
        m_price->setPosition((field.width - m_price->getRect().width) / 2.0f, top + messageHeight + gap);
}

void ZMessageBox::onButtonClicked(ZButton* button)
{
    if (isClosing() || !button)
        return;
    if (button == m_left)
        m_result = kLeft;
    else if (button == m_right)
        m_result = kRight;
    else if (button == m_middle)
        m_result = kMiddle;
    else if (button == m_close)
        m_result = kClose;
    else if (button == m_advertising)
        m_result = kAdvertising;
    // The dismiss button closes the box but leaves the result as onShow set it, kNone.
    if (button == m_left || button == m_right || button == m_middle || button == m_close || button == m_dismiss ||
        button == m_advertising)
        dismiss();
}

void ZMessageBox::dismiss()
{
    if (isClosing())
        return;
    Dialog::dismiss();
    m_backdropEffectors.add(new EffectorWidgetAlpha(&m_backdrop, 0.0f, 0.1f, 1.0f, 0.0f), true);
}

void ZMessageBox::setResult()
{
    m_result = kClose;
    Dialog::setResult();
}

void ZMessageBox::closeImmediately()
{
    m_result = kClose;
    Dialog::closeImmediately();
}

void ZMessageBox::onHide()
{
    if (m_backdrop.getTexture()) {
        screenServices().releaseImage(kBackdropPicture);
        m_backdrop.clearTexture();
    }
    m_backdrop.removeFromParent();
    Dialog::onHide();
    // Goes last: once released, the box may be handed out by the next spawn. Before start-up has
    // completed it is not given back.
    if (screenServices().isReady() && m_pool)
        m_pool->release(this);
}
