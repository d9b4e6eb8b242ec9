/*
 * Drives the language screen through its clicks and its confirm command, and checks the result in
 * the config and in what the fakes recorded. A click only moves the mark. Confirming goes back at
 * once if the marked language is the stored one, and otherwise opens a question box; its answer,
 * fed back to the screen by the fake, decides whether the new language is stored.
 */
#include "OptionsFixture.h"

#include "core/app/CommandHandlerRegistry.h"
#include "screens/options/LayoutLanguage.h"

#include <algorithm>

using namespace screentest;

namespace {

class Language : public OptionsFixture {
protected:
    // The language is stored before the screen opens, because the marks are set from the config on
    // show.
    LayoutLanguage* openLanguage(const std::string& stored)
    {
        config().setString("options_language", stored);
        return open<LayoutLanguage>("Language");
    }
    // Also false when the field or the language widget is missing, so a false result alone does
    // not prove that the widget is there.
    static bool marked(Widget* screen, const std::string& code)
    {
        Widget* field = screen->findChild("field");
        Widget* language = field != nullptr ? field->findChild(code) : nullptr;
        return language != nullptr && shown(language, "ON") && !shown(language, "OFF");
    }
    bool confirm(LayoutLanguage* screen) { return screen->processCommand("language_change", {}); }
};

TEST_F(Language, ShowMarksTheStoredLanguageOnly)
{
    struct Case {
        const char* stored;
        std::vector<const char*> on;
    };
    // FR has no widget among those checked, so none of the three may be lit.
    const Case cases[] = {{"AUTO", {"AUTO"}}, {"EN", {"EN"}}, {"DE", {"DE"}}, {"FR", {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        LayoutLanguage* screen = openLanguage(c.stored);
        for (const char* code : {"AUTO", "EN", "DE"}) {
            const bool expected = std::find(c.on.begin(), c.on.end(), std::string(code)) != c.on.end();
            EXPECT_EQ(marked(screen, code), expected) << code;
        }
        // Each case starts with a newly opened screen, so marks from the case before cannot carry
        // over.
        screen->onHide();
        layouts.release("Language");
    }
}

TEST_F(Language, TheCurrentLanguageGoesBackAtOnce)
{
    LayoutLanguage* screen = openLanguage("EN");
    // Moving away and back shows that the final choice counts, not whether anything was clicked.
    click(screen, "DE");
    click(screen, "EN");
    EXPECT_TRUE(confirm(screen));
    EXPECT_TRUE(fakes.boxes.empty());
    EXPECT_EQ(services.layoutChanges, (std::vector<std::string>{"back/crossfade"}));
    EXPECT_FALSE(screen->processCommand("something_else", {}));
}

TEST_F(Language, TheConfirmButtonSendsTheCommandToTheCurrentScreen)
{
    LayoutLanguage* screen = openLanguage("EN");
    // The button's command finds its receiver through this name. The registry is global, so the
    // entry is removed before the screen goes away.
    CommandHandlerRegistry::instance().registerHandler("cur_layout", screen);
    click(screen, "confirm");
    EXPECT_EQ(services.layoutChanges, (std::vector<std::string>{"back/crossfade"}));
    CommandHandlerRegistry::instance().unregisterHandler("cur_layout", screen);
}

TEST_F(Language, NoLeavesTheLanguageAndTheNextShowMarksItAgain)
{
    LayoutLanguage* screen = openLanguage("EN");
    click(screen, "DE");
    EXPECT_TRUE(marked(screen, "DE"));
    EXPECT_FALSE(marked(screen, "EN"));
    EXPECT_TRUE(confirm(screen));
    ASSERT_EQ(fakes.boxes.size(), 1u);
    EXPECT_EQ(fakes.boxes[0].delegate, static_cast<DialogDelegate*>(screen));
    EXPECT_EQ(fakes.boxes[0].tag, 0u);
    EXPECT_EQ(fakes.boxes[0].message, "MESSAGEBOX_LANG_CONFIRM");
    EXPECT_EQ(fakes.boxes[0].button1, "MESSAGEBOX_YES");
    EXPECT_EQ(fakes.boxes[0].button2, "MESSAGEBOX_NO");
    // "right" is the second button, No.
    testsupport::FakeOptionsServices::answerBox(fakes.boxes[0], "right");
    EXPECT_EQ(config().getString("options_language"), "EN");
    EXPECT_EQ(services.layoutChanges, (std::vector<std::string>{"back/crossfade"}));
    EXPECT_TRUE(fakes.calls.empty());
    screen->onHide();
    screen->onShow();
    EXPECT_TRUE(marked(screen, "EN"));
    EXPECT_FALSE(marked(screen, "DE"));
}

TEST_F(Language, YesAnnouncesBeforeStoringThenReloadsAndPurges)
{
    EventRecorder heard({"event_change_language"});
    LayoutLanguage* screen = openLanguage("EN");
    click(screen, "DE");
    confirm(screen);
    EXPECT_TRUE(application.isSetupComplete());
    testsupport::FakeOptionsServices::answerBox(fakes.boxes[0], "left");
    ASSERT_EQ(heard.events.size(), 1u);
    EXPECT_EQ(heard.events[0].text, "EN->DE");
    // The config as it stood when the event fired: still EN, although DE is stored by the time of
    // the next check. This proves the order.
    EXPECT_EQ(heard.events[0].optionLanguage, "EN");
    EXPECT_EQ(config().getString("options_language"), "DE");
    EXPECT_FALSE(application.isSetupComplete());
    EXPECT_EQ(fakes.calls, (std::vector<std::string>{"purge unused"}));
    EXPECT_EQ(services.layoutChanges, (std::vector<std::string>{"back/crossfade"}));
}

TEST_F(Language, AScreenWithoutFieldSimplyGoesBack)
{
    // A root without a "field" child leaves nothing to mark or choose, so confirming must not open
    // a box.
    device->setFile(application.aspectPath("bare_language.xml"), "<Widget name=\"bare\" />");
    layouts.registerLayout("BareLanguage", "bare_language.xml", "LayoutLanguage");
    auto* screen = open<LayoutLanguage>("BareLanguage");
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(confirm(screen));
    EXPECT_TRUE(fakes.boxes.empty());
    EXPECT_EQ(services.layoutChanges, (std::vector<std::string>{"back/crossfade"}));
}

} // namespace
