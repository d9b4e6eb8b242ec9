// The reaction log of our status bar: showing it with 100 reactions and 3 notifications
// (rows built from our row files, each file parsed once, element pictures from our atlas),
// alone and with its first frame drawn headless. Goal: showing under 8 ms. And a notice
// added to a notification log of 1,000.
#include "BenchServices.h"
#include "BenchWindow.h"
#include "core/app/Application.h"
#include "core/app/ApplicationFrame.h"
#include "core/time/SchedulerTime.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "play/PlayRegistration.h"
#include "play/pictures/ElementImagesManager2.h"
#include "progress/ProgressRegistration.h"
#include "progress/log/ReactionLogWidget.h"
#include "progress/notification/NotificationInfo.h"
#include "progress/notification/NotificationInfo3.h"
#include "progress/notification/NotificationMng.h"
#include "render/GlContextProvider.h"
#include "render/font/FontManager.h"
#include "render/font/uniMapper.h"
#include "render/gl/ofGraphics.h"
#include "render/image/ImageManager.h"
#include "render/widgets/ButtonWidgetFactories.h"
#include "render/widgets/ImageWidgetFactories.h"
#include "render/widgets/PictureServices.h"
#include "render/widgets/WidgetTypes.h"
#include "support/FakeDevice.h"
#include "support/FakeGameFlowServices.h"
#include "support/FakeNotificationLog.h"
#include "support/FakeProgressServices.h"
#include "support/PixelFrame.h"

#include <GLES/gl.h>
#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <iterator>
#include <memory>
#include <optional>
#include <string>

namespace {

const std::string kResources = VY_RESOURCES_DIR;
// A reference, so only the binding happens while globals are constructed; the string itself is
// read later, inside Setup.
const std::string& kSet = bench::kImageSet;
// About 16.67 ms, the step of one frame at 60 a second.
constexpr ZTime kFrame = ZTime::fromMilliseconds(1000.0 / 60.0);

// The log as the main status bar declares it.
constexpr const char* kLog = R"(<ReactionLogWidget name="reaction_log" x="24" y="104" width="600" height="440"
    clip="1" scroll="ver" slider_mode="none" reaction_item_xml="log_reaction_row.xml"
    notification_item_xml="log_notification_row.xml"/>)";

using bench::BenchFrame;
using bench::BenchPictures;

// The game around the log, built once for the three benchmarks. The constructor hands out
// addresses of its own members (frame, pictures, atlas, fonts, scheduler, notes), so a Setup has
// to stay where it was built.
struct Setup {
    Setup()
    {
        (void)bench::headlessWindow(1024, 768);
        device = &testsupport::FakeDevice::install();
        // The picture folders keep their full path as their name, because the image manager is
        // given kResources as its folder. The data files go under the bare "data", the prefix by
        // which the dictionary is named further down.
        for (const std::string folder : {"/aspect", "/resolution/1024x768"})
            device->addFilesFrom(kResources + folder, kResources + folder);
        device->addFilesFrom(kResources + "/data", "data");
        application = std::make_unique<Application>();
        Application::setInstance(application.get());
        application->setResourceFolder(kResources);
        application->setAspectFolder(kSet);
        application->setDocumentsFolder("docs");
        application->createConfig();
        application->setFrame(&frame);
        // The types have to be known before the log is loaded at the end of this constructor and
        // before its first show, which builds rows from XML.
        registerWidgetTypes();
        registerImageWidgetTypes();
        registerTextAndButtonTypes();
        registerPlayTypes();
        registerProgressTypes();
        images = std::make_unique<ImageManager>(nullptr, false);
        images->setResourceFolder(kResources + "/");
        images->setDirectory({kSet, 1.0f}, 0);
        pictures.images = images.get();
        setPictureServices(&pictures);
        atlas.load(application->imageSetPath("elements/elements.xml"));
        frame.atlas = &atlas;
        mapper = new uniMapper(uniMapper::defaultCharset());
        const std::string bold = kResources + "/fonts/DejaVuSans-Bold.ttf";
        const std::string plain = kResources + "/fonts/DejaVuSans.ttf";
        // Two names differ in case alone: "small" is the bold 17, "Small" the plain 18.
        fonts.loadFont("small", bold, 17, 14, mapper);
        fonts.loadFont("verysmall", plain, 14, 12, mapper);
        fonts.loadFont("veryverysmall", plain, 12, 10, mapper);
        fonts.loadFont("Body", plain, 24, 18, mapper);
        fonts.loadFont("Small", plain, 18, 14, mapper);
        FontManager::setInstance(&fonts);

        flowServices.scheduler = &scheduler;
        flow = std::make_unique<GameFlow>();
        flow->load();
        // Has to come before the reactions are filled: getCurrentGame() is dereferenced just below
        // without a null test.
        flow->switchToGame("main_game_1");
        progress.flow = flow.get();
        progress.log = &notes;
        // 100 reactions of pictured elements, a notification after every 33rd.
        Game::LastReactions& last = flow->getCurrentGame()->getLastReactions();
        // Drops whatever the game already holds, so that the list ends up with exactly 100.
        last.clear();
        const auto& records = atlas.records();
        // Takes names in record order and wraps at the end, so the atlas needs at least one
        // record. With 60 records, reaction 99 would combine names 39 and 40 into name 41. The
        // triples need not be real reactions; the rows only need names that have pictures.
        auto name = [&](std::size_t i) { return std::next(records.begin(), i % records.size())->first; };
        for (std::size_t i = 0; i < 100; ++i) {
            ReactionResult results;
            results.add(name(i + 2));
            LogicReactionInfo reaction(ReactionSource(name(i), name(i + 1)), results, {});
            // Times run 1000, 1010, up to 1990, in the order of the list.
            reaction.setTime(1000 + 10 * static_cast<std::int64_t>(i));
            last.push_back(reaction);
        }
        // Times 1005, 1335 and 1665 end in 5, so none ties with a reaction: they fall after the
        // 1st, the 34th and the 67th.
        for (int i = 0; i < 3; ++i)
            notes.add("GAME_MAIN_GAME_1", "", "", "", "", 1005 + 330 * i);

        TiXmlDocument document;
        document.Parse(kLog);
        log = std::make_unique<ReactionLogWidget>();
        // The element comes from kLog; the path is only passed along with it.
        log->loadFromXml("layouts/statusbar/statusbar_main.xml", document.RootElement());
    }

    testsupport::FakeDevice* device = nullptr;
    // Members are destroyed in reverse order, so the log goes first, while its pictures, fonts and
    // game still exist, and the application goes after everything declared below it.
    std::unique_ptr<Application> application;
    BenchFrame frame;
    std::unique_ptr<ImageManager> images;
    BenchPictures pictures;
    ElementImagesManager2 atlas;
    uniMapper* mapper = nullptr;
    FontManager fonts;
    SchedulerTime scheduler;
    testsupport::FakeGameFlowServices flowServices;
    std::unique_ptr<GameFlow> flow;
    testsupport::FakeNotificationLog notes;
    testsupport::FakeProgressServices progress;
    std::unique_ptr<ReactionLogWidget> log;
};

Setup& setup()
{
    // Built on the first call, which comes from a benchmark's body and ahead of its loop, so the
    // loading is never timed.
    static Setup s;
    return s;
}

// The library may call this function several times while it looks for an iteration count, all on
// the one shared log. Each show is therefore paired with a hide, and the log is hidden again
// whenever the function returns.
void BM_ShowLog100Reactions3Notifications(benchmark::State& state)
{
    ReactionLogWidget& log = *setup().log;
    // The first show reads the row files; the measured ones find them parsed.
    log.onShow();
    log.onHide();
    for (auto _ : state) {
        log.onShow();
        log.onActivate();
        // Hiding is needed for the next show to start from a hidden log, but it is not part of the
        // goal.
        state.PauseTiming();
        log.onHide();
        state.ResumeTiming();
    }
    // Written by hand as 100 + 3; it has to follow the counts in Setup.
    state.counters["rows"] = 103;
}
BENCHMARK(BM_ShowLog100Reactions3Notifications)->Unit(benchmark::kMillisecond);

// The same show followed by the log's first frame, updated and drawn.
void BM_ShowAndDrawLog(benchmark::State& state)
{
    ReactionLogWidget& log = *setup().log;
    testsupport::beginPixelFrame(1024, 768);
    ofEnableAlphaBlending();
    for (auto _ : state) {
        log.onShow();
        log.onActivate();
        log.update(kFrame);
        log.draw();
        // Waits until the queued GL commands are done. Without it the drawing could still be
        // pending when the clock stops.
        glFinish();
        state.PauseTiming();
        log.onHide();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ShowAndDrawLog)->Unit(benchmark::kMillisecond);

// A notice with a click command added to a log of 1,000: the dictionary of layout keys read
// once for it, and the whole log written.
void BM_NoticeAddedToALogOf1000(benchmark::State& state)
{
    testsupport::FakeDevice& device = *setup().device;
    const std::string save = "docs/" + std::string(NotificationMng::kSaveFile);
    const std::string dictionary = "data/layouts_dictionary.xml";
    // The manager writes its log to this file, and this function may run more than once in a
    // process, so an earlier run's save is removed before the manager is built.
    device.removeFile(save);
    NotificationMng log(save, dictionary);
    // The texts run from "0 mana" to "999 mana" and the times are one apart, so no two entries are
    // alike.
    for (int i = 0; i < 1000; ++i) {
        auto info = std::make_unique<NotificationInfo3>("%s: %s", "Present", std::to_string(i) + " mana",
                                                        "/shop/icon_mana.png", "", "", "");
        info->setTime(1700000000 + i);
        log.addNotification(std::move(info));
    }
    // Reloaded before each timed notice. Otherwise the log would grow with every iteration and the
    // later ones would write more than the first.
    const std::string thousand = log.saveText();
    // Taken after the filling, so those 1,000 additions do not count. Reads made by the untimed
    // loadText would count, since the difference spans the whole loop.
    const int readsBefore = device.readCount(dictionary);
    for (auto _ : state) {
        state.PauseTiming();
        (void)log.loadText(thousand);
        state.ResumeTiming();
        log.addNotification(
            std::make_unique<NotificationInfo>("HINT_RECHARGED", "/hint/hint_1_recharged.png", "layout", "Shop", ""));
    }
    state.counters["dictionary reads per notice"] =
        static_cast<double>(device.readCount(dictionary) - readsBefore) / static_cast<double>(state.iterations());
    // The last reload plus one notice: 1,001, unless the log itself drops an entry.
    state.counters["entries"] = static_cast<double>(log.getList().size());
}
BENCHMARK(BM_NoticeAddedToALogOf1000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
