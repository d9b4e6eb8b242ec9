/*
 * Chooses a quote for a reaction and shows it in two child labels. setQuoteSources starts the
 * work: it builds the keys, then pickQuote tries them in order, trims the text, and has fitText
 * and placeAndAnimate arrange the labels. Measuring must come before placing, because the placing
 * uses the widths and the total height that measure leaves in the members. After that, update
 * moves the fade and the sway along.
 */
#include "play/reaction/QuoteWidget.h"

#include "animation/EffectorWidgetAlpha.h"
#include "animation/EffectorWidgetOscillators.h"
#include "core/app/Application.h"
#include "core/json/Json.h"
#include "core/localization/QuoteManager.h"
#include "render/widgets/Label.h"

#include <algorithm>

void QuoteWidget::onShow()
{
    Widget::onShow();
}

void QuoteWidget::update(const ZTime& dt)
{
    Widget::update(dt);
    m_effects.update(dt);
}

QuoteManager* QuoteWidget::quotes() const
{
    if (m_quotes != nullptr)
        return m_quotes;
    const Application* application = Application::instance();
    return application != nullptr ? application->getQuoteManager() : nullptr;
}

std::vector<std::string> QuoteWidget::candidateKeys(const std::vector<std::string>& sources, const std::string& game)
{
    std::string forward;
    std::string backward;
    for (const std::string& source : sources) {
        forward += source;
        backward = source + backward;
    }
    const std::string prefix = game + "_";
    return {forward, backward, prefix + forward, prefix + backward};
}

std::string QuoteWidget::cutText(const std::string& text)
{
    if (text.size() <= kMaxTextBytes)
        return text;
    // text[end] is a valid read because the text is longer than the limit. If a three-byte
    // character starts at byte 1019, byte 1020 is a continuation, so end steps back to 1019 and
    // the whole character is dropped.
    std::size_t end = kMaxTextBytes;
    // A byte 10xxxxxx continues the character before it: cut before that character instead.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0u) == 0x80u)
        --end;
    return text.substr(0, end) + "...";
}

void QuoteWidget::setQuoteSources(const Json& reaction, const std::vector<std::string>& fallbackKeys)
{
    std::vector<std::string> sources;
    for (JsonRef entry = reaction.get("sources").firstChild(); !entry.isNull(); entry.next())
        sources.push_back(entry.toString(""));
    m_candidateKeys = candidateKeys(sources, reaction.get("game").toString(""));
    m_fallbackKeys = fallbackKeys;
    pickQuote();
}

void QuoteWidget::pickQuote()
{
    m_text = dynamic_cast<Label*>(findChild("quote_text", true));
    m_author = dynamic_cast<Label*>(findChild("quote_author", true));
    // The later steps use both labels without checking them. If either is missing, the previous
    // quote stays, although the key lists are already the new ones.
    if (m_text == nullptr || m_author == nullptr)
        return;
    m_quote = Quote();
    if (const QuoteManager* manager = quotes()) {
        for (const std::string& key : m_candidateKeys) {
            m_quote = manager->randomQuote(key);
            if (!m_quote.isEmpty())
                break;
        }
        if (m_quote.isEmpty())
            m_quote = manager->randomQuoteForKeys(m_fallbackKeys);
    }
    m_quote.setText(cutText(m_quote.getText()));
    fitText();
    placeAndAnimate();
}

void QuoteWidget::fitText()
{
    m_textWidth = 0.0f;
    m_totalHeight = 0.0f;
    m_authorWidth = 0.0f;
    // Set anew for each quote, since a longer one before may have left the label on "font".
    m_text->setFontName("medium");
    measure();
    const Widget* container = findChild("quote_container", true);
    if (container != nullptr && m_totalHeight > container->getRect().height) {
        m_text->setFontName("font");
        measure();
    }
}

void QuoteWidget::measure()
{
    m_text->setText(false, m_quote.getText());
    // Fitting starts from the original rectangle, so a second measure after the font change does
    // not build on the first result.
    m_text->setRect(m_text->getOriginalRect());
    m_text->fitToText();
    m_textWidth = m_text->getRect().width;
    m_totalHeight = m_text->getRect().height;

    m_author->setText(false, m_quote.getAuthor());
    const ofRectangle authorRect = m_author->getOriginalRect();
    m_author->setRect(authorRect);
    m_author->fitToText();
    m_author->setPosition(authorRect.x, authorRect.y + m_text->getRect().height);
    m_authorWidth = m_author->getRect().width;
    // The half height on top of the author's own is the gap that placeAndAnimate leaves between
    // the two labels.
    m_totalHeight += 1.5f * m_author->getRect().height;
}

void QuoteWidget::placeAndAnimate()
{
    m_effects.clear();
    const float block = std::max(m_textWidth, m_authorWidth);
    const Widget* container = findChild("quote_container", true);

    ofRectangle text = m_text->getRect();
    // Widens around the centre: x 100 and width 200 with a block of 300 become x 50 and width 300,
    // the centre staying at 200.
    text.x += (text.width - block) / 2.0f;
    text.width = block;
    // With a text of 60, an author of 20 and a container of 150, the total is 90: the text starts
    // at 30, the author at 100, and the block ends at 120.
    if (container != nullptr)
        text.y = (container->getRect().height - m_totalHeight) / 2.0f;
    m_text->setRect(text);
    animateIn(m_text, 0.5f, 0.5f);

    ofRectangle author = m_author->getRect();
    author.x += (author.width - block) / 2.0f;
    author.width = block;
    if (container != nullptr)
        author.y = text.y + text.height + author.height / 2.0f;
    m_author->setRect(author);
    animateIn(m_author, 0.6f, 0.5f);
}

void QuoteWidget::animateIn(Label* label, float delaySeconds, float durationSeconds)
{
    auto* fade = new EffectorWidgetAlpha(label, delaySeconds, durationSeconds, 0.0f, 1.0f);
    fade->setEasing(&Easing::sinDiminish);
    m_effects.add(fade, true);
    m_effects.add(new EffectorWidgetMoveSin(label, ofPoint(0.15f, 0.0f, 0.0f), ofPoint(-15.0f, 0.0f, 0.0f),
                                            ofPoint(0.0f, 0.0f, 0.0f)),
                  true);
    // The fade has a delay before it starts, so the label is made transparent at once.
    label->setAlpha(0.0f);
}
