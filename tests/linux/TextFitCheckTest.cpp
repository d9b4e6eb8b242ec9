// Every text a screen shows fits its label, in both aspect sets and both languages: the texts of
// the layouts, the message boxes, the list cells and the files the code loads on its own, and the
// texts the code fills in at run time (achievements, element names, messages, every countdown at
// the longest it reads in each of its formats, the default box's messages and answers as the
// code hands them over, the bundled promotions' texts), each laid out by the label itself with
// its own font, line height and wrapping. A text is at fault when it is wider or taller than its
// box, when a line breaks inside a word (the wrapping found no blank to break at), or when its
// letters run into a picture or a text beside it (a mana counter's icon, the skip line of the
// box before the second garden, as their code lays them out). The captions element pictures
// draw under themselves are laid out as the pictures do.

#include "PortraitRun.h"

#include "achievements/Achievement.h"
#include "achievements/AchievementsMng.h"
#include "app/AppFrame.h"
#include "artifacts/ArtifactSubmit.h"
#include "artifacts/ArtifactsEpisodeMessageBox.h"
#include "core/json/Json.h"
#include "core/localization/Localization.h"
#include "core/text/OfUtils.h"
#include "core/text/XmlParse.h"
#include "core/time/TimeFormat.h"
#include "goods/BonusPack.h"
#include "goods/Chest.h"
#include "goods/CommodityManager.h"
#include "goods/CommodityTypes.h"
#include "goods/FrameItemTimer.h"
#include "goods/ManaWidget.h"
#include "goods/hints/HintItem.h"
#include "goods/hints/StaticHintItem.h"
#include "linux/VOApp.h"
#include "planet/PlanetMissionWidget.h"
#include "play/pictures/ElementImage.h"
#include "progress/notification/NotificationInfo2.h"
#include "progress/notification/NotificationInfo3.h"
#include "progress/statusbar/StatusBarActionBox.h"
#include "progress/statusbar/StatusBarGoal.h"
#include "progress/statusbar/StatusBarPentagram.h"
#include "promo/ArtefactPromoOperator.h"
#include "promo/ArtefactPromoWidget.h"
#include "promo/FullscreenPromoOperator.h"
#include "render/font/ScalingFont.h"
#include "render/font/TextLayout.h"
#include "render/widgets/Anchor.h"
#include "render/widgets/Label.h"
#include "render/widgets/ZImage.h"
#include "screens/Layout.h"
#include "screens/LayoutManager.h"
#include "screens/ZMessageBox.h"
#include "screens/options/OptionsServices.h"
#include "shop/InappTimer.h"
#include "shop/StarterKitTimer.h"
#include "support/TestPaths.h"

#include <tinyxml.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Whether the wrapped text breaks a line where the text had no place to break: a blank, "_",
// a newline, or a "|" mark that became "-". Both are plain texts (no markup).
bool breaksInsideAWord(const std::string& text, const std::string& wrapped)
{
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < text.size() && j < wrapped.size()) {
        const char t = text[i];
        const char w = wrapped[j];
        if (t == '|') {
            j += (w == '-' && j + 1 < wrapped.size() && wrapped[j + 1] == '\n') ? 2 : 0;
            ++i;
            continue;
        }
        if (w == '\n' && t != '\n' && t != ' ' && t != '_')
            return true;
        ++i;
        ++j;
    }
    return false;
}

std::string plainOf(const std::string& text)
{
    std::vector<MarkupRun> runs;
    return parseColorMarkup(text, 0xFFFFFFFFu, runs);
}

// The height a label may fill: its own, or for a message box's message, which the box fits to
// its text, the message field's.
float roomHeight(const Label& label)
{
    if (label.getName() == "message" && label.getParent() != nullptr && label.getParent()->getName() == "message_field")
        return label.getParent()->getRect().height;
    return label.getRect().height;
}

// The space a text keeps from a picture or another text beside it.
constexpr float kNeighbourGap = 3.0f;

// Where a text of that extent lies in the label, by its alignment, in the parent's frame.
ofRectangle placeIn(const Label& label, float width, float height)
{
    const ofRectangle& box = label.getRect();
    const auto align = static_cast<unsigned>(label.getAlign());
    const unsigned h = anchor::horizontal(align);
    const unsigned v = anchor::vertical(align);
    const float x = h == anchor::kLeft ? 0.0f : h == anchor::kRight ? box.width - width : (box.width - width) / 2.0f;
    const float y = v == anchor::kTop      ? 0.0f
                    : v == anchor::kBottom ? box.height - height
                                           : (box.height - height) / 2.0f;
    return {box.x + x, box.y + y, width, height};
}

// Whether the widget and every widget above it show.
bool shownInTree(const Widget& widget)
{
    for (const Widget* w = &widget; w != nullptr; w = w->getParent())
        if (!w->isVisible())
            return false;
    return true;
}

bool contains(const ofRectangle& outer, const ofRectangle& inner)
{
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

bool overlaps(const ofRectangle& a, const ofRectangle& b)
{
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// The letters' box of a label showing its own text, or an empty one.
ofRectangle lettersOf(Label& label);

// Two labels in one place (or a shadow a few units off) show one at a time, or as one text.
bool alternates(const Label& a, const Label& b)
{
    const ofRectangle& r = a.getRect();
    const ofRectangle& s = b.getRect();
    return std::abs(r.x - s.x) <= 3.0f && std::abs(r.y - s.y) <= 3.0f && r.width == s.width && r.height == s.height;
}

// The pictures and texts beside the label (its siblings that show) that its letters run into or
// come nearer than the gap, by name. Only pictures of about a line's height count (icons): a
// picture under the whole text, or one many lines high, is a background.
std::string crowdedBy(const Label& label, const ofRectangle& letters)
{
    const Widget* parent = label.getParent();
    const ScalingFont* font = label.getFont();
    if (parent == nullptr || font == nullptr || letters.width <= 0.0f || !shownInTree(label))
        return "";
    const float icon = 3.0f * font->getPixelSize() / ScalingFont::contentScale();
    const ofRectangle near(letters.x - kNeighbourGap, letters.y, letters.width + 2.0f * kNeighbourGap, letters.height);
    std::string names;
    for (Widget* sibling : parent->getChildren()) {
        if (sibling == &label || !sibling->isVisible())
            continue;
        ofRectangle other;
        if (auto* image = dynamic_cast<ZImage*>(sibling);
            image != nullptr && (image->getTexture() != nullptr || !image->getImagePath().empty()) &&
            image->getRect().height <= icon)
            other = image->getRect();
        else if (auto* text = dynamic_cast<Label*>(sibling); text != nullptr && !alternates(label, *text))
            other = lettersOf(*text);
        if (other.width <= 0.0f || other.height <= 0.0f || contains(other, letters) || !overlaps(near, other))
            continue;
        names += " " + sibling->getName();
    }
    return names;
}

// The letters' extent of the label's laid-out text: width of the widest line, the lines' height
// but the last one's, which needs only its letters. Zero when the label shows nothing.
struct Extent {
    float width = 0.0f;
    float height = 0.0f;
    std::string wrapped;
};

Extent extentOf(Label& label)
{
    Extent extent;
    const ScalingFont* font = label.getFont();
    const std::string shown = plainOf(label.getDisplayedText());
    if (font == nullptr || shown.empty())
        return extent;
    const float lineHeight =
        label.getLineHeight() != 0 ? static_cast<float>(label.getLineHeight()) : std::trunc(font->getLineHeight());
    // A label that does not wrap (no_format) shows its lines as written.
    const bool wraps = label.getTextBounds().height > 0.0f;
    extent.wrapped = wraps ? plainOf(label.getWrappedText()) : shown;
    int lines = 0;
    std::istringstream rows(extent.wrapped);
    for (std::string row; std::getline(rows, row); ++lines)
        extent.width = std::max(extent.width, std::trunc(font->stringWidth(row, false)));
    const float letters = font->getPixelSize() / ScalingFont::contentScale();
    extent.height = static_cast<float>(std::max(lines - 1, 0)) * lineHeight + letters;
    return extent;
}

ofRectangle lettersOf(Label& label)
{
    if (!shownInTree(label) || label.getText().empty())
        return {};
    label.layoutText(true, 0.0f);
    const Extent extent = extentOf(label);
    return extent.width > 0.0f ? placeIn(label, extent.width, extent.height) : ofRectangle();
}

// What is wrong with the text in the label ("" when it fits), laid out as the label lays it out
// for a showing. The label's own text is put back afterwards.
std::string misfit(Label& label, bool isKey, const std::string& text)
{
    const bool ownIsKey = label.isTextKey();
    const std::string own = label.getText();
    label.setText(isKey, text);
    label.layoutText(true, 0.0f);
    std::string fault;
    const std::string shown = plainOf(label.getDisplayedText());
    const float boxWidth = label.getRect().width;
    const float boxHeight = roomHeight(label);
    // A label without a width or a height is sized to its text when it shows.
    const Extent extent = extentOf(label);
    if (extent.width > 0.0f && boxWidth > 0.0f) {
        const float width = extent.width;
        const float height = extent.height;
        const std::string& wrapped = extent.wrapped;
        std::ostringstream out;
        if (width > boxWidth)
            out << " wider than its box";
        if (boxHeight > 0.0f && height > boxHeight)
            out << " taller than its box";
        if (breaksInsideAWord(shown, wrapped))
            out << " broken inside a word";
        if (const std::string names = crowdedBy(label, placeIn(label, width, height)); !names.empty())
            out << " against" << names;
        if (!out.str().empty()) {
            std::string flat = wrapped;
            for (char& c : flat)
                c = c == '\n' ? '/' : c;
            out << ": \"" << flat << "\" " << width << "x" << height << " in " << boxWidth << "x" << boxHeight;
            fault = out.str();
        }
    }
    label.setText(ownIsKey, own);
    label.layoutText(true, 0.0f);
    return fault.empty() ? fault : fault.substr(1);
}

void labelsOf(Widget& widget, std::vector<Label*>& out)
{
    if (auto* label = dynamic_cast<Label*>(&widget))
        out.push_back(label);
    for (Widget* child : widget.getChildren())
        labelsOf(*child, out);
}

std::string readAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The keys of one string table of the language.
std::vector<std::string> keysOf(const std::string& language, const std::string& file)
{
    std::vector<std::string> keys;
    TiXmlDocument document;
    if (!parseXml(document, readAll(testsupport::resourcesDir() / "localization" / language / file)) ||
        document.RootElement() == nullptr)
        return keys;
    for (const TiXmlElement* e = document.RootElement()->FirstChildElement("String"); e != nullptr;
         e = e->NextSiblingElement("String"))
        if (e->Attribute("name") != nullptr)
            keys.emplace_back(e->Attribute("name"));
    return keys;
}

bool looksLikeKey(const std::string& word)
{
    static const std::regex shape("[A-Z][A-Z0-9]*(_[A-Z0-9]+)+");
    return std::regex_match(word, shape);
}

// The text keys the code may put in a label, given the label; none when the code leaves it.
using Candidates = std::function<std::vector<std::string>(const Label&, const std::string& language)>;

const Achievement* achievementOfCell(const Label& label)
{
    AchievementsMng* achievements = OptionsServices::instance().achievements();
    const Widget* cell = label.getParent();
    if (achievements == nullptr || cell == nullptr || cell->getName().size() < 2 || cell->getName()[0] != 'a')
        return nullptr;
    return achievements->find(cell->getName().substr(1));
}

// A label the code fills: the screens (or message box file) whose name starts so, the label's
// name, whether the texts are keys, the texts, and the one aspect set that has such a label
// ("" for both).
struct Filled {
    const char* where;
    const char* label;
    bool keys;
    Candidates texts;
    const char* set = "";
};

// The element names of the language's table (its other keys are capitals joined by "_").
std::vector<std::string> elementNames(const std::string& language)
{
    std::vector<std::string> names;
    for (const std::string& key : keysOf(language, "elements.xml"))
        if (!looksLikeKey(key))
            names.push_back(key);
    return names;
}

// The texts of one kind of element of a data file (<Name> of "data/artifacts.xml").
std::vector<std::string> dataTexts(const std::string& file, const char* element)
{
    std::vector<std::string> texts;
    TiXmlDocument document;
    if (!parseXml(document, readAll(testsupport::resourcesDir() / file)) || document.RootElement() == nullptr)
        return texts;
    std::vector<const TiXmlElement*> open{document.RootElement()};
    while (!open.empty()) {
        const TiXmlElement* e = open.back();
        open.pop_back();
        if (std::string(e->Value()) == element && e->GetText() != nullptr)
            texts.emplace_back(e->GetText());
        for (const TiXmlElement* child = e->FirstChildElement(); child != nullptr; child = child->NextSiblingElement())
            open.push_back(child);
    }
    return texts;
}

// The values of one setting of every episode, in file order: a <Property key="..."> (its
// "gameName") or a <Param name="..."> (a puzzle's "targetElement"); "" where it has none.
std::vector<std::string> episodeSetting(const char* tag, const char* attribute, const std::string& key)
{
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(testsupport::resourcesDir() / "data" / "episodes"))
        if (entry.path().extension() == ".xml")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    std::vector<std::string> values;
    for (const fs::path& file : files) {
        TiXmlDocument document;
        if (!parseXml(document, readAll(file)) || document.RootElement() == nullptr)
            continue;
        std::string value;
        for (const TiXmlElement* group = document.RootElement()->FirstChildElement(); group != nullptr;
             group = group->NextSiblingElement())
            for (const TiXmlElement* e = group->FirstChildElement(tag); e != nullptr; e = e->NextSiblingElement(tag))
                if (e->Attribute(attribute) != nullptr && e->Attribute(attribute) == key && e->GetText() != nullptr)
                    value = e->GetText();
        values.push_back(value);
    }
    return values;
}

std::vector<std::string> episodeProperty(const std::string& key)
{
    return episodeSetting("Property", "key", key);
}

// The format of `key` filled with each of the texts of `names`, as the code fills it; with
// `strip`, the names lose their break marks first (the planet's mission texts).
std::vector<std::string> filledWith(const std::string& key, const std::vector<std::string>& names, bool strip = false)
{
    const std::string format = Localization::translate(key);
    std::vector<std::string> texts;
    for (const std::string& name : names) {
        const std::string text = Localization::translate(name);
        texts.push_back(ofFormatStringChecked(format.c_str(), strip ? stripBreakMarks(text) : text));
    }
    return texts;
}

std::vector<std::string> episodeNames()
{
    std::vector<std::string> names;
    for (const std::string& name : episodeProperty("gameName"))
        if (!name.empty())
            names.push_back(name);
    return names;
}

// The goods' texts of one kind: their titles ("GOODS_..._TITLE"), which the shop's buy question
// names, or their short descriptions ("GOODS_..._SHORT").
std::vector<std::string> goodsTexts(const std::string& language, const std::string& kind)
{
    std::vector<std::string> keys;
    for (const std::string& key : keysOf(language, "goods.xml"))
        if (key.rfind("GOODS_", 0) == 0 && key.size() > 6 + kind.size() && key.ends_with(kind))
            keys.push_back(key);
    return keys;
}

// Each good of the packs as a reward box describes it: frames for hours, no repetitions for a
// time, any other good by its short description. The daily bonus shows the packs of the days,
// the shop's reward box every pack.
std::vector<std::string> packTexts(bool dailyBonus)
{
    std::vector<std::string> texts;
    CommodityManager* goods = CommodityManager::instance();
    if (goods == nullptr)
        return texts;
    const std::string timer = Localization::translate("TIMER_HOURS_MINUTES");
    for (const auto& [name, pack] : goods->bonusPacks()) {
        if (dailyBonus && pack->day < 1)
            continue;
        for (const BonusPack::Item& item : pack->items) {
            const std::string shortKey = item.commodity->getInfo().getShortDesc();
            const std::string hours = std::to_string(item.amount);
            std::string text = Localization::translate(shortKey);
            if (dynamic_cast<CommodityDisableRepetitions*>(item.commodity) != nullptr) {
                if (dailyBonus || item.showAmount)
                    text += " (" + ofFormatStringChecked(timer.c_str(), item.amount, 0xFFFFFFFFu, 0) + ")";
            } else if (dynamic_cast<CommodityFrameDotted*>(item.commodity) != nullptr) {
                text = ofFormatStringChecked(Localization::translate("SHOP_DOTTED_DESC_2").c_str(), hours);
            } else if (!dailyBonus && shortKey == "SHOP_GRAY_DESC") {
                text = ofFormatStringChecked(Localization::translate("SHOP_GRAY_DESC_2").c_str(), hours);
            }
            texts.push_back(text);
        }
    }
    return texts;
}

// Every notice the notification log gets, as its popup and its log rows show it: a game
// unlocked, an achievement, a present, a hint recharged, an artifact to build.
std::vector<std::string> notificationTexts()
{
    std::vector<std::string> texts;
    const std::vector<std::string> messages = episodeProperty("unlockNotificationMsg");
    const std::vector<std::string> names = episodeProperty("gameName");
    for (std::size_t i = 0; i < messages.size() && i < names.size(); ++i)
        if (!messages[i].empty() && !names[i].empty())
            texts.push_back(NotificationInfo2(messages[i], names[i], "", "", "", "").toString());
    if (const AchievementsMng* achievements = OptionsServices::instance().achievements())
        for (const auto& [id, achievement] : achievements->achievements())
            texts.push_back(NotificationInfo(achievement->name, "", "", "", "").toString());
    const std::vector<std::string> infos = dataTexts("data/present.xml", "infoID");
    const std::vector<std::string> titles = dataTexts("data/present.xml", "title");
    const std::vector<std::string> presents = dataTexts("data/present.xml", "name");
    for (std::size_t i = 0; i < infos.size() && i < titles.size() && i < presents.size(); ++i)
        texts.push_back(NotificationInfo3(infos[i], titles[i], presents[i], "", "", "", "").toString());
    for (const char* key : {"HINT_RECHARGED", "ARTIFACT_NOTIF_MSG"})
        texts.push_back(NotificationInfo(key, "", "", "", "").toString());
    return texts;
}

// Whether a widget of the kind holds the label.
template <class Owner> const Owner* ownerOf(const Label& label)
{
    for (const Widget* w = label.getParent(); w != nullptr; w = w->getParent())
        if (const auto* owner = dynamic_cast<const Owner*>(w))
            return owner;
    return nullptr;
}

// A countdown at the widest it reads in each of its formats, from seconds to two-digit days (a
// timed good runs on with every purchase; the server tunes the other spans), as the code fills
// it: the span alone, or inside the format of `around` (a text key, "" for none).
std::vector<std::string> countdowns(const Label& label, const TimeFormat& format, const std::string& around,
                                    TimeDigits digits = TimeDigits::AsTheyAre, ColonBlink blink = ColonBlink::Hidden)
{
    static const std::int64_t kSpans[] = {
        9, 59, 61, 599, 3599, 3600, 43260, 86399, 86400 + 61, 10 * 86400 - 1, 100 * 86400 - 1};
    std::vector<std::string> texts;
    for (std::int64_t span : kSpans) {
        std::string text = formatTimeSpan(format, span, label.getTextColor(), digits, blink);
        if (!around.empty())
            text = ofFormatStringChecked(Localization::translate(around).c_str(), text);
        texts.push_back(text);
    }
    return texts;
}

// The keys of the bundled promotions' texts of one role.
std::vector<std::string> promoTexts(const std::string& role)
{
    std::vector<std::string> texts;
    const Json answer(readAll(testsupport::resourcesDir() / "promo_local" / "promo_manager_settings.json"));
    const JsonRef promos = answer.get("promo");
    for (int i = 0; i < promos.size(); ++i) {
        const JsonRef content = promos.at(i).get("content");
        for (int j = 0; j < content.size(); ++j)
            if (content.at(j).get("type").toString("") == "text" && content.at(j).get("name").toString("") == role)
                texts.push_back(content.at(j).get("text").toString(""));
    }
    return texts;
}

// The text keys the game's code hands to the default message box, read from its sources: in each
// call that opens one (delegate, tag, message, first button, second button), the literal keys of
// the message and of the buttons. Keys the code passes in variables are not seen here.
struct BoxKeys {
    std::set<std::string> messages;
    std::set<std::string> buttons;
};

// The arguments of the call whose "(" is at `open`, split at its top-level commas.
std::vector<std::string> callArguments(const std::string& text, std::size_t open)
{
    std::vector<std::string> arguments(1);
    int depth = 0;
    for (std::size_t i = open; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            const std::size_t end = text.find('"', i + 1);
            if (end == std::string::npos)
                break;
            arguments.back() += text.substr(i, end - i + 1);
            i = end;
            continue;
        }
        if (c == '(' && depth++ == 0)
            continue;
        if (c == ')' && --depth == 0)
            break;
        if (c == ',' && depth == 1)
            arguments.emplace_back();
        else
            arguments.back() += c;
    }
    return arguments;
}

const BoxKeys& codeBoxKeys()
{
    static const BoxKeys keys = [] {
        BoxKeys found;
        // The shop rows' own opener takes (tag, message, first button, second button).
        static const std::regex call(
            R"(\b(showMessageBox|showMessageBoxOver|openMessageBox|openMessageBoxOver|showBox)\()");
        static const std::regex literal("\"([A-Z][A-Z0-9]*(?:_[A-Z0-9]+)+)\"");
        for (const auto& entry : fs::recursive_directory_iterator(testsupport::resourcesDir().parent_path() / "src")) {
            if (entry.path().extension() != ".cpp")
                continue;
            const std::string text = readAll(entry.path());
            for (std::sregex_iterator it(text.begin(), text.end(), call), end; it != end; ++it) {
                const std::vector<std::string> arguments =
                    callArguments(text, static_cast<std::size_t>(it->position() + it->length() - 1));
                const std::size_t message = (*it)[1] == "showBox" ? 1 : 2;
                for (std::size_t a = message; a < arguments.size() && a < message + 3; ++a)
                    for (std::sregex_iterator key(arguments[a].begin(), arguments[a].end(), literal); key != end; ++key)
                        (a == message ? found.messages : found.buttons).insert((*key)[1].str());
            }
        }
        return found;
    }();
    return keys;
}

std::vector<std::string> listed(const std::set<std::string>& keys)
{
    return {keys.begin(), keys.end()};
}

// A countdown row of the filled labels: the label of that name inside a widget of the kind.
template <class Owner>
Candidates countdownOf(const TimeFormat& format, const std::string& around = "",
                       TimeDigits digits = TimeDigits::AsTheyAre, ColonBlink blink = ColonBlink::Hidden)
{
    return [&format, around, digits, blink](const Label& label, const std::string&) {
        return ownerOf<Owner>(label) != nullptr ? countdowns(label, format, around, digits, blink)
                                                : std::vector<std::string>{};
    };
}

const std::vector<Filled>& filledLabels()
{
    static const std::vector<Filled> table{
        // The achievements list: each cell "a<id>" shows its achievement's name and description.
        {"Achievements", "atext_name", true,
         [](const Label& label, const std::string&) {
             const Achievement* a = achievementOfCell(label);
             return a != nullptr ? std::vector<std::string>{a->name} : std::vector<std::string>{};
         }},
        {"Achievements", "atext", true,
         [](const Label& label, const std::string&) {
             const Achievement* a = achievementOfCell(label);
             return a != nullptr ? std::vector<std::string>{a->desc} : std::vector<std::string>{};
         }},
        // The result of a reaction names its first new element.
        {"ReactionResult", "title_element", true,
         [](const Label&, const std::string& language) { return elementNames(language); }},
        // The first hint asks what if the player could make an element, by its name.
        {"", "whatif", false,
         [](const Label& label, const std::string& language) {
             std::vector<std::string> texts;
             const Localization* localization = Localization::instance();
             if (localization == nullptr || label.getText().empty())
                 return texts;
             const std::string format = localization->getText(label.getText());
             for (const std::string& name : elementNames(language))
                 texts.push_back(ofFormatStringChecked(format.c_str(), localization->getText(name).c_str()));
             return texts;
         }},
        // The artifacts menu names each opened artifact under its picture.
        {"ArtifactsMenu", "name", true,
         [](const Label&, const std::string&) { return dataTexts("data/artifacts.xml", "Name"); }},
        // The default message box's message: the dialogs' texts.
        {"message_box.xml", "message", true,
         [](const Label&, const std::string& language) { return keysOf(language, "dialogs.xml"); }},
        // The default box also asks to buy back a ghost element, tells the episode switched to,
        // and asks to buy a good, each by its name.
        {"message_box.xml", "message", false,
         [](const Label&, const std::string& language) {
             return filledWith("MESSAGEBOX_GHOST_ELEMENT_BUY", elementNames(language));
         }},
        {"message_box.xml", "message", false,
         [](const Label&, const std::string&) { return filledWith("SWITCHED_TO_EPISODE", episodeNames()); }},
        {"message_box.xml", "message", false,
         [](const Label&, const std::string& language) {
             return filledWith("SHOP_BUY_MESSAGE", goodsTexts(language, "_TITLE"));
         }},
        // A game sold for mana: its offer (or promotion) and the buy line under it.
        {"message_box.xml", "message", false,
         [](const Label&, const std::string&) {
             std::vector<std::string> texts;
             for (const std::string& text : episodeSetting("Param", "name", "unlock_params")) {
                 const Json params(text);
                 if (text.empty() || params.hasError())
                     continue;
                 const JsonRef buy = params.get("buyMsg");
                 const std::string line =
                     Localization::translate(buy.isNull() ? std::string("UNLOCK_PUZZLE_BY_MANA") : buy.toString(""));
                 for (const char* offer : {"unlockMsg", "promoMsg"})
                     if (const std::string key = params.get(offer).toString(""); !key.empty())
                         texts.push_back(Localization::translate(key) + "\n" + line);
             }
             return texts;
         }},
        // The daily bonus and the shop's reward box name each good of a pack.
        {"message_box_daily_bonus.xml", "pos_desc", false,
         [](const Label&, const std::string&) { return packTexts(true); }},
        {"message_box_shop_bonus.xml", "pos_desc", false,
         [](const Label&, const std::string&) { return packTexts(false); }},
        // A planet mission's box names its target element in the title and the message.
        {"message_box_mission.xml", "title", false,
         [](const Label&, const std::string& language) {
             return filledWith("MISSION_ELEMENT_NAME", elementNames(language), true);
         }},
        {"message_box_mission.xml", "message", false,
         [](const Label&, const std::string& language) {
             return filledWith("MISSION_ELEMENT_DESC", elementNames(language), true);
         }},
        {"message_box_mission_congratulation.xml", "message", false,
         [](const Label&, const std::string& language) {
             return filledWith("MISSION_ELEMENT_CONGRATULATION", elementNames(language), true);
         }},
        // The box of an episode that artifacts open: the episode's name and the artifacts' names.
        {"message_box_artifact_episode.xml", "text2", false,
         [](const Label&, const std::string&) {
             std::vector<std::string> texts = filledWith("YOU_DISCAVERY_EPISODE", episodeNames());
             for (std::string& text : filledWith("YOU_DISCAVERY_EPISODE2", episodeNames()))
                 texts.push_back(std::move(text));
             return texts;
         }},
        {"message_box_artifact_episode.xml", "aname", true,
         [](const Label&, const std::string&) { return dataTexts("data/artifacts.xml", "Name"); }},
        // An artifact assembled: the congratulation names it.
        {"artifacts/art_complete_dlg.xml", "msg", false,
         [](const Label&, const std::string&) {
             return filledWith("ART_COMPLETE_MSG", dataTexts("data/artifacts.xml", "Name"));
         }},
        // The notification popup of the play screens, and the notification rows of the log.
        {"", "msg", false,
         [](const Label& label, const std::string&) {
             const Widget* popup = label.getParent();
             return popup != nullptr && popup->getName() == "notification" ? notificationTexts()
                                                                           : std::vector<std::string>{};
         }},
        {"layouts/statusbar/log_notification_row", "2", false,
         [](const Label&, const std::string&) { return notificationTexts(); }},
        // A puzzle's status bar names the element to make.
        {"", "text", false,
         [](const Label& label, const std::string&) {
             const auto* goal = dynamic_cast<const StatusBarGoal*>(label.getParent());
             if (goal == nullptr)
                 return std::vector<std::string>{};
             std::vector<std::string> targets;
             for (const std::string& target : episodeSetting("Param", "name", "targetElement"))
                 if (!target.empty())
                     targets.push_back(target);
             return filledWith(goal->getMessageKey(), targets);
         }},
        // Countdowns of every kind, at every length they read.
        {"", "time", false, countdownOf<FrameItemTimer>(timeFormat)},
        {"", "timer_text", false, countdownOf<ChestButton>(timeFormat)},
        {"", "timer", false, countdownOf<PlanetMissionWidget>(timeFormat)},
        {"", "timer", false, countdownOf<HintItem>(timeFormat), "1024x768"},
        {"", "time", false, countdownOf<StaticHintItem>(timeFormat), "768x1024"},
        {"", "time", false, countdownOf<InappTimer>(timeFormatLeft)},
        {"", "time", false, countdownOf<StarterKitTimer>(timeFormatLeft)},
        {"", "pentagram_more", false,
         countdownOf<StatusBarPentagram>(timeFormat, "MORE_LIGHT", TimeDigits::Clock, ColonBlink::Dimmed)},
        {"", "value", false,
         [](const Label& label, const std::string&) {
             const bool timer = ownerOf<ArtifactSubmit>(label) != nullptr && label.getParent()->getName() == "timer";
             return timer ? countdowns(label, timeFormat, "") : std::vector<std::string>{};
         }},
        {"", "timer", false,
         [](const Label& label, const std::string&) {
             const StatusBarActionBox* box = ownerOf<StatusBarActionBox>(label);
             return box != nullptr ? countdowns(label, timeFormat, box->getString("alias", ""))
                                   : std::vector<std::string>{};
         },
         "1024x768"},
        {"", "countdown", false,
         [](const Label& label, const std::string&) {
             return label.getText() == "FORTUNE_COUNTDOWN" ? countdowns(label, timeFormat, "FORTUNE_COUNTDOWN")
                                                           : std::vector<std::string>{};
         }},
        {"", "timer_label", false,
         [](const Label& label, const std::string&) { return countdowns(label, timeFormat, ""); }, "1024x768"},
        {"message_box_pentagram.xml", "time", false,
         [](const Label& label, const std::string&) {
             return countdowns(label, timeFormat, "", TimeDigits::Clock, ColonBlink::Dimmed);
         }},
        {"message_box_pentagram.xml", "button_4_text", false,
         [](const Label& label, const std::string&) {
             return countdowns(label, timeFormat, "", TimeDigits::Clock, ColonBlink::Dimmed);
         }},
        {"message_box_supersale.xml", "time", false,
         [](const Label& label, const std::string&) { return countdowns(label, timeFormat, ""); }},
        // The default box with every message and answer the code gives it.
        {"message_box.xml", "message", true,
         [](const Label&, const std::string&) { return listed(codeBoxKeys().messages); }},
        {"message_box.xml", "left_text", true,
         [](const Label&, const std::string&) { return listed(codeBoxKeys().buttons); }},
        {"message_box.xml", "middle_text", true,
         [](const Label&, const std::string&) { return listed(codeBoxKeys().buttons); }},
        {"message_box.xml", "right_text", true,
         [](const Label&, const std::string&) { return listed(codeBoxKeys().buttons); }},
        // The bundled promotions' texts where their placements show them.
        {"", "promo_header", false,
         [](const Label& label, const std::string&) {
             return ownerOf<ArtefactPromoWidget>(label) != nullptr ? promoTexts(ArtefactPromoOperator::kHeaderRole)
                                                                   : std::vector<std::string>{};
         }},
        {"fullscreen_promo.xml", "message", false,
         [](const Label&, const std::string&) { return promoTexts(FullscreenPromoOperator::kBodyRole); }},
    };
    return table;
}

// Every label of the tree with every text it may show, checked; faults are added as failures.
// `uses` counts the texts checked for each row of the filled labels.
int checkTree(Widget& root, const std::string& where, const std::string& what, const std::string& language,
              std::vector<int>& uses)
{
    // A mana counter sets its icon beside its number when it shows.
    std::vector<Widget*> open{&root};
    while (!open.empty()) {
        Widget* widget = open.back();
        open.pop_back();
        if (auto* counter = dynamic_cast<ManaWidget*>(widget))
            counter->refresh();
        for (Widget* child : widget->getChildren())
            open.push_back(child);
    }
    std::vector<Label*> labels;
    labelsOf(root, labels);
    int checked = 0;
    for (Label* label : labels) {
        std::vector<std::pair<bool, std::string>> texts;
        if (!label->getText().empty())
            texts.emplace_back(label->isTextKey(), label->getText());
        for (std::size_t row = 0; row < filledLabels().size(); ++row) {
            const Filled& filled = filledLabels()[row];
            if (where.rfind(filled.where, 0) != 0 || label->getName() != filled.label)
                continue;
            for (const std::string& text : filled.texts(*label, language)) {
                texts.emplace_back(filled.keys, text);
                ++uses[row];
            }
        }
        for (const auto& [isKey, text] : texts) {
            ++checked;
            const std::string fault = misfit(*label, isKey, text);
            if (!fault.empty())
                ADD_FAILURE() << what << " " << label->getPath() << " (" << text << ") " << fault;
        }
    }
    return checked;
}

// The captions element pictures draw under themselves: every element's name in the font the
// picture falls back to, inside the caption's place of the picture, broken between words only.
int checkCaptions(const std::string& what, const std::string& language)
{
    int checked = 0;
    for (const std::string& name : elementNames(language)) {
        ElementImage picture(name, "");
        const int step = picture.getCaptionFontStep();
        const ScalingFont* font = step == 2   ? picture.getSmallestFont()
                                  : step == 1 ? picture.getSmallerFont()
                                              : picture.getFont();
        const std::string text = plainOf(picture.getCaptionText());
        if (font == nullptr || text.empty())
            continue;
        ++checked;
        const std::string wrapped = plainOf(picture.getWrappedCaption());
        float width = 0.0f;
        int lines = 0;
        std::istringstream rows(wrapped);
        for (std::string row; std::getline(rows, row); ++lines)
            width = std::max(width, std::trunc(font->stringWidth(row, false)));
        const float height = static_cast<float>(std::max(lines - 1, 0)) * std::trunc(font->getLineHeight()) +
                             font->getPixelSize() / ScalingFont::contentScale();
        const ofRectangle& room = picture.getCaptionRect();
        std::string flat = wrapped;
        std::replace(flat.begin(), flat.end(), '\n', '/');
        EXPECT_LE(width, room.width) << what << " caption of " << name << ": \"" << flat << "\" wider than its place";
        EXPECT_LE(height, room.height) << what << " caption of " << name << ": \"" << flat
                                       << "\" taller than its place";
        EXPECT_FALSE(breaksInsideAWord(text, wrapped)) << what << " caption of " << name << ": \"" << flat << "\"";
    }
    return checked;
}

// The detector of words broken across lines, on wrapped texts as the engine writes them.
TEST(TextFitCheck, SeesALineBreakInsideAWord)
{
    struct Row {
        const char* text;
        const char* wrapped;
        bool broken;
    };
    const std::vector<Row> rows{
        {"Neujahrsfunken", "Neujahrsfunke\nn", true},
        {"Funken zum Neujahr", "Funken zum\nNeujahr", false},
        {"a_b", "a\nb", false},
        {"one\ntwo", "one\ntwo", false},
        {"Neujahrs|funken", "Neujahrs-\nfunken", false},
        {"Neujahrs|funken", "Neujahrsfunken", false},
        {"Bonus-Erinnerungen", "Bonus-Erinne\nrungen", true},
        {"short", "short", false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(breaksInsideAWord(row.text, row.wrapped), row.broken) << row.text << " as " << row.wrapped;
}

struct Case {
    int width;
    int height;
    const char* language;
};

class TextFit : public testing::TestWithParam<Case> { };

TEST_P(TextFit, EveryTextFitsItsLabel)
{
    const Case c = GetParam();
    const std::string set = std::to_string(c.width) + "x" + std::to_string(c.height);
    const std::string shape = set + " " + c.language;
    testsupport::TempDir dir;
    testsupport::chooseLanguage(dir, c.language);
    int checked = 0;
    std::vector<int> uses(filledLabels().size(), 0);
    const bool ended = portraitrun::withLayouts(
        dir, 200, 5,
        [&](LayoutManager& layouts) {
            const Localization* texts = Localization::instance();
            EXPECT_TRUE(texts != nullptr && texts->getText("BACK") != "BACK") << shape;
            for (const auto& entry : layouts.descriptions()) {
                const std::string& name = entry.first;
                portraitrun::withLoadedScreen(layouts, name, shape + " " + name, [&](Layout& screen) {
                    checked += checkTree(screen, name, shape + " " + name, c.language, uses);
                });
            }
            const fs::path boxes = testsupport::resourcesDir() / "aspect" / set / "message_box";
            for (const auto& entry : fs::directory_iterator(boxes)) {
                const std::string file = entry.path().filename().string();
                if (entry.path().extension() != ".xml")
                    continue;
                ZMessageBox box("message_box/" + file);
                box.loadPendingXml();
                checked += checkTree(box, file, shape + " message_box/" + file, c.language, uses);
            }
            // Boxes, rows and pages the code loads from files of their own.
            for (const char* file : {"artifacts/art_complete_dlg.xml"}) {
                ZMessageBox box(file);
                box.loadPendingXml();
                checked += checkTree(box, file, shape + " " + file, c.language, uses);
            }
            // The box before the second garden as its code lays out the skip for mana: the skip's
            // text, the mana icon and the price on one line.
            {
                ArtifactsEpisodeMessageBox box;
                box.loadPendingXml();
                box.fillSkip(false);
                checked += checkTree(box, "filled artifact episode box", shape + " the artifacts box filled",
                                     c.language, uses);
            }
            checked += checkCaptions(shape, c.language);
            {
                ArtefactPromoWidget promo;
                promo.setXmlFile(ArtefactPromoWidget::kLayoutFile);
                promo.loadPendingXml();
                checked += checkTree(promo, "artifacts_promo", shape + " artifacts promo", c.language, uses);
            }
            for (const char* file :
                 {"layouts/statusbar/log_notification_row.xml", "layouts/statusbar/log_notification_row_side.xml",
                  "hint/hint.xml", "artifacts/artifacts_hint.xml", "interface/alphabet_header.xml",
                  "interface/alphabet_list_header.xml", "interface/search_header.xml",
                  "encyclopedia/encyclopedia_quote.xml", "credits/page_game.xml", "credits/page_fonts.xml",
                  "credits/page_libraries.xml"}) {
                if (!fs::exists(testsupport::resourcesDir() / "aspect" / set / file))
                    continue;
                Widget row;
                row.setXmlFile(std::string("/") + file);
                row.loadPendingXml();
                checked += checkTree(row, file, shape + " " + file, c.language, uses);
            }
        },
        c.width, c.height);
    EXPECT_TRUE(ended) << shape;
    EXPECT_GT(checked, 500) << shape;
    // Each filled label was found and given its texts: a renamed label would go unchecked.
    for (std::size_t row = 0; row < uses.size(); ++row)
        if (std::string(filledLabels()[row].set).empty() || filledLabels()[row].set == set)
            EXPECT_GT(uses[row], 0) << shape << ": no texts for " << filledLabels()[row].label;
}

INSTANTIATE_TEST_SUITE_P(ShapesAndLanguages, TextFit,
                         testing::Values(Case{1024, 768, "EN"}, Case{1024, 768, "DE"}, Case{768, 1024, "EN"},
                                         Case{768, 1024, "DE"}),
                         [](const testing::TestParamInfo<Case>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height) +
                                    info.param.language;
                         });

} // namespace
