/*
 * Checks the name-to-class factory registry: which names it holds, which class a name creates, and
 * that running the registrations again leaves it alone. Expected results are tables, some holding
 * a real type and some the class name as text; text rows are compared with the demangled dynamic
 * type of an object the registry has just made. The fixture registers the application's types
 * before a test body runs, and the product and planet tests then register theirs on top. All
 * fixture tests work on the registry behind FactoryRegistry::instance(), so those that point a
 * name at another class put the old creator back. The last test goes without the fixture and runs
 * an Application over a fake device to see conditions in a games file evaluated.
 */
#include "app/AppFrame.h"

#include "VimbleYorn/ProductFactories.h"
#include "achievements/screen/AchievementsLayout.h"
#include "achievements/screen/SocialCheck.h"
#include "achievements/screen/SocialSelector.h"
#include "ads/NoAdsInappControl.h"
#include "animation/ActionComposite.h"
#include "animation/AnimatedImage.h"
#include "animation/AnimationController.h"
#include "animation/EffectorWidgetAlpha.h"
#include "animation/EffectorWidgetMove.h"
#include "animation/EffectorWidgetOscillators.h"
#include "animation/EffectorWidgetPopup.h"
#include "animation/EffectorWidgetScale.h"
#include "animation/MessageActions.h"
#include "animation/PostProcess.h"
#include "animation/SWFAnim.h"
#include "animation/SkeletonWidget.h"
#include "animation/ValueActions.h"
#include "animation/ZAniFrame.h"
#include "animation/ZAnim.h"
#include "animation/ZAnimPlayer.h"
#include "animation/particles/ParticleWidget.h"
#include "bonus/BonusHandlerSubscribe.h"
#include "bonus/BonusScrollList.h"
#include "core/app/Application.h"
#include "core/app/FactoryRegistry.h"
#include "core/config/Config.h"
#include "core/device/Device.h"
#include "game/Game.h"
#include "game/GamePackages.h"
#include "game/LogicEpisode.h"
#include "game/puzzle/PuzzleGame.h"
#include "goods/Chest.h"
#include "goods/Commodity.h"
#include "goods/CommodityHint.h"
#include "goods/CommodityPresenter.h"
#include "goods/CommodityTypes.h"
#include "goods/FrameItemTimer.h"
#include "goods/GoodsWidgets.h"
#include "goods/ManaWidget.h"
#include "goods/shop/AdditionalControll.h"
#include "goods/shop/LayoutShop.h"
#include "goods/shop/ShopItem.h"
#include "goods/shop/ShopToolbarButton.h"
#include "planet/PlanetRegistrations.h"
#include "play/landscape/GroupLandscapeGameWidget.h"
#include "play/landscape/LayoutGroupsLandscape.h"
#include "play/landscape/PuzzleUndoWidget.h"
#include "play/landscape/UndoLayout.h"
#include "play/reaction/LayoutReaction.h"
#include "play/reaction/LayoutReactionResultLandscape.h"
#include "play/reaction/LayoutReactionResultPortrait.h"
#include "play/reaction/QuoteWidget.h"
#include "promo/EpisodePromoWidget.h"
#include "promo/MainMenuPromoWidget.h"
#include "promo/ReactionResultPromoWidget.h"
#include "puzzles/PuzzleLayout.h"
#include "puzzles/PuzzlePortraitLayout.h"
#include "puzzles/PuzzlesMenu.h"
#include "render/widgets/Badge.h"
#include "render/widgets/BkgImage.h"
#include "render/widgets/DynamicImage.h"
#include "render/widgets/EventSwitchWidget.h"
#include "render/widgets/Label.h"
#include "render/widgets/ProductID.h"
#include "render/widgets/PropertyLabel.h"
#include "render/widgets/ReactionPropertyLabel.h"
#include "render/widgets/RectWidget.h"
#include "render/widgets/ResetControl.h"
#include "render/widgets/ScoreWidget.h"
#include "render/widgets/ToolbarButton.h"
#include "render/widgets/ZButton.h"
#include "render/widgets/ZCheckButton.h"
#include "render/widgets/ZImage.h"
#include "render/widgets/ZImageScale9.h"
#include "render/widgets/ZRadioButton.h"
#include "render/widgets/containers/GalleryControl.h"
#include "render/widgets/containers/GridWidget.h"
#include "render/widgets/containers/PageController.h"
#include "render/widgets/containers/ParallaxController.h"
#include "render/widgets/containers/ProgressBarWidget.h"
#include "render/widgets/containers/RadialProgressBarWidget.h"
#include "render/widgets/containers/ScrollView.h"
#include "render/widgets/containers/SplashProgressBarWidget.h"
#include "render/widgets/containers/SynergyWidget.h"
#include "render/widgets/containers/TabWidget.h"
#include "render/widgets/containers/WidgetArrange.h"
#include "screens/Dialog.h"
#include "screens/Layout.h"
#include "screens/LayoutSwitchAnimation.h"
#include "screens/PaneControllerWidget.h"
#include "screens/PriceTag.h"
#include "screens/menus/GalleryWidget.h"
#include "screens/menus/LayoutMainMenu.h"
#include "screens/menus/MainMenuGallery.h"
#include "screens/menus/PlayMenu.h"
#include "screens/menus/PlayMenuLandscape.h"
#include "shop/InAppWidget.h"
#include "shop/InappTimer.h"
#include "shop/SaleInAppWidget.h"
#include "shop/StarterKitControl.h"
#include "shop/StarterKitTimer.h"
#include "shop/fortune/MessageBoxFortune.h"
#include "shop/widgets/CommodityQuantity.h"
#include "shop/widgets/MiniShop.h"
#include "shop/widgets/RewardCommodity.h"

#include "support/FakeDevice.h"
#include "universe/PromoButtonSelector.h"
#include "universe/UniverseGameLayout.h"
#include "universe/UniverseGameWidget.h"
#include "universe/VimbleUniverseController.h"
#include "universe/VimbleUniverseWidget.h"
#include <gtest/gtest.h>

#include <cxxabi.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <typeindex>
#include <typeinfo>

namespace {

// Ties a registered name to a compile-time type, so a class that is renamed or removed breaks the
// build here instead of failing at run time.
struct Registered {
    const char* name;
    // A type_index and not a type_info, because a type_info cannot be copied into a table row; the
    // index can be copied and compared with ==.
    std::type_index type;
};

// Builds one row from a type without constructing an object of it. typeid needs a complete class,
// so the header that defines T has to be included above; a forward declaration is not enough.
template <class T> Registered as(const char* name)
{
    return {name, std::type_index(typeid(T))};
}

// The registered names whose classes exist, in the order of the registration list, with the
// class each one creates.
const Registered kRegistered[] = {
    // widgets
    as<AnimatedImage>("Animation"),
    as<PeriodicAnimatedImage>("PeriodicAnimation"),
    as<ZButton>("Button"),
    as<ZCheckButton>("CheckButton"),
    as<ZRadioButton>("RadioButton"),
    as<ZImage>("Image"),
    as<BkgImage>("BkgImage"),
    as<ParticleWidget>("Particles"),
    as<Label>("Text"),
    as<ScrollView>("ScrollView"),
    as<Widget>("Widget"),
    as<Widget>("ClipWidget"),
    as<RectWidget>("RectWidget"),
    as<ToolbarButton>("ToolbarButton"),
    as<ZImageScale9>("ImageScale9"),
    as<Dialog>("Dialog"),
    as<PriceTag>("PriceTag"),
    as<BonusPackWidget>("BonusPackWidget"),
    as<CommodityWidget>("CommodityWidget"),
    as<AnimationController>("AnimController"),
    as<PageController>("PageController"),
    as<PaneControllerWidget>("PaneController"),
    as<ResetControl>("ResetControl"),
    as<FirstVisitBonus>("FirstVisitBonus"),
    as<Badge>("Badge"),
    as<QuestProgressBadge>("QuestProgressBadge"),
    as<SynergyWidget>("SynergyWidget"),
    as<ManaWidget>("ManaWidget"),
    as<FrameItemTimer>("FrameItemTimer"),
    as<SaleInAppWidget>("SaleInAppWidget"),
    as<StarterKitTimer>("StarterKitTimer"),
    as<BonusHandlerSubscribe>("bonus_subscribe"),
    as<BonusScrollList>("BonusList"),
    as<InappTimer>("InappTimer"),
    as<InAppWidget>("InAppWidget"),
    as<ScoreWidget>("ScoreWidget"),
    as<ProgressBarWidget>("ProgressBarWidget"),
    as<RadialProgressBarWidget>("RadialProgressBarWidget"),
    as<SplashProgressBarWidget>("SplashProgressBarWidget"),
    as<TabWidget>("TabWidget"),
    as<ProductID>("ProductID"),
    as<SWFAnim>("SWFAnim"),
    as<SkeletonWidget>("SkeletonWidget"),
    as<VersionWidget>("VersionWidget"),
    as<CommodityQuantity>("CommodityQuantity"),
    as<RewardCommodity>("RewardCommodity"),
    as<EventSwitchWidget>("EventSwitchWidget"),
    as<ConditionCheckerWidget>("ConditionCheckerWidget"),
    as<PropertyLabel>("PropertyText"),
    as<ReactionPropertyLabel>("ReactionPropertyText"),
    as<DynamicImage>("DynamicImage"),
    as<WidgetArrange>("WidgetArrange"),
    as<StarterKitControl>("ShowStarterKit"),
    as<NoAdsInappControl>("ShowNoAds"),
    as<ZColorFrame>("ColorFrame"),
    as<ZPositionFrame>("PositionFrame"),
    as<ZScaleFrame>("ScaleFrame"),
    as<ZRotateFrame>("RotateFrame"),
    as<ZEventFrame>("EventFrame"),
    as<ZVisibleFrame>("VisibleFrame"),
    as<ZSkeletonFrame>("SkeletonFrame"),
    as<ZTarget>("Target"),
    as<ZAnim>("Anim"),
    as<ZAnimPlayer>("AnimPlayer"),
    as<GalleryControl>("GalleryControl"),
    as<ChestButton>("ChestButton"),
    as<ShopItem>("ShopItem"),
    as<SPentagramItem>("SPentagramItem"),
    as<AdditionalControll>("AdditionalControll"),
    as<MiniShop>("MiniShop"),
    as<ShopToolbarButton>("ShopToolbarButton"),
    as<GridWidget>("Grid"),
    as<ParallaxController>("ParallaxController"),
    as<MainMenuGallery>("MainMenuGallery"),
    as<GalleryWidget>("GalleryWidget"),
    as<ReactionResultPromoWidget>("ReactionResultPromoWidget"),
    // games
    as<Game>("Game"),
    as<Game>("main"),
    as<PuzzleGame>("PuzzleGame"),
    as<PuzzleGame>("puzzle"),
    // screens
    as<Layout>("Layout"),
    as<PlayMenu>("PlayMenu"),
    as<PlayMenuLandscape>("PlayMenuLandscape"),
    as<LayoutMainMenu>("LayoutMainMenu"),
    as<AchievementsLayout>("LayoutAchievements"),
    as<SocialCheck>("SocialCheck"),
    as<SocialSelector>("SocialSelector"),
    as<LayoutGroupsLandscape>("LayoutGroupsLandscape"),
    as<UndoLayout>("UndoLayout"),
    as<PuzzlesMenu>("PuzzlesMenu"),
    as<PuzzleLayout>("PuzzleLayout"),
    as<PuzzlePortraitLayout>("PuzzlePortraitLayout"),
    as<GroupLandscapeGameWidget>("GroupLandscapeGameWidget"),
    as<PuzzleUndoWidget>("PuzzleUndoWidget"),
    as<LayoutShop>("LayoutShop"),
    as<MessageBoxFortune>("MessageBoxFortune"),
    as<MessageBoxFortune>("Fortune"),
    // effectors and actions
    as<EffectorWidgetMoveBottom>("move_up"),
    as<EffectorWidgetMoveLeft>("move_left"),
    as<EffectorWidgetPopup>("EfxPopup"),
    as<EffectorWidgetAlpha>("EfxAlpha"),
    as<ActionRepeat>("ActionRepeat"),
    as<ActionGroup>("ActionGroup"),
    as<ActionChain>("ActionChain"),
    as<EffectorWidgetMove>("EfxMove"),
    as<EffectorWidgetMoveSin>("EfxMoveSin"),
    as<EffectorWidgetRotateSin>("EfxRotateSin"),
    as<ActionAniImage>("EfxAniImg"),
    as<ActionRotate>("EfxRotate"),
    as<ActionRotateBy>("EfxRotateBy"),
    as<ActionWait>("EfxWait"),
    as<EffectorWidgetSetVisible>("EfxVisible"),
    as<EffectorWidgetScale>("EfxScale"),
    as<ActionScale>("EfxScaleXY"),
    as<ActionButtonScale>("EfxButtonScaleXY"),
    as<ActionSendCmd>("EfxSendCmd"),
    as<ActionColor>("EfxColor"),
    as<ActionSendEvent>("EfxSendEvent"),
    as<ActionMoveSpline>("EfxMoveSpline"),
    as<ActionPlaySound>("EfxPlaySound"),
    as<EffectorWidgetAlphaAmp>("EfxAlphaAmp"),
    as<EffectorWidgetScaleAmp>("EfxScaleAmp"),
    as<ActionMarkedForDelete>("EfxMarkedForDelete"),
    as<PostProcessAction>("EfxPostProcess"),
    // screen switch animations
    as<LayoutSwitchAnimationInstant>("none"),
    as<LayoutSwitchAnimationCrossFade>("crossfade"),
    as<LayoutSwitchAnimationCrossFade2>("crossfade2"),
    as<LayoutSwitchAnimationCrossFadePlanet>("crossfade_planet"),
    // goods
    as<CommoditySpinFortune>("spin_fortune"),
    as<CommodityMana>("mana"),
    as<CommodityHint1>("hint1"),
    as<CommodityHint2>("hint2"),
    as<CommodityHint3>("hint3"),
    as<CommodityFrameDotted>("dotted"),
    as<CommodityFrameGray>("gray"),
    as<CommodityDisableRepetitions>("disable_repetitions"),
    as<CommodityDisableRepetitionsFrame>("disable_repetitions_frame"),
    as<CommodityLight1>("light1"),
    as<CommodityLight2>("light2"),
    as<CommodityLight3>("light3"),
    as<CommodityUndo>("undo1"),
    as<CommodityBonuspack>("bonuspack"),
    as<CommodityKey>("key"),
    as<CommodityLuck>("luck"),
    as<CommodityNoAds>("noads_com"),
    as<CommodityPentagramPower>("pentagram_power"),
    // the reaction screens
    as<LayoutReaction>("LayoutReaction"),
    as<LayoutReactionResultLandscape>("LayoutReactionResultLandscape"),
    as<LayoutReactionResultPortrait>("LayoutReactionResultPortrait"),
    as<QuoteWidget>("Quote"),
    // the universe
    as<UniverseGameWidget>("UniverseGameWidget"),
    as<UniverseGameLayout>("UniverseGameLayout"),
    as<VimbleUniverseWidget>("VimbleUniverseWidget"),
    as<VimbleUniverseController>("VimbleUniverseController"),
    as<PromoButtonSelector>("PromoButtonSelector"),
    // promotions
    as<EpisodePromoWidget>("EpisodePromoWidget"),
    as<MainMenuPromoWidget>("MainMenuPromoWidget"),
};

// Holds the class as text, so a row can name a class that has no declaration here. The text is
// compared with className(), which gives the qualified name: a class inside a namespace would have
// to be written with its namespace.
struct TableEntry {
    const char* name;
    const char* className;
};

// The whole registration table of the core's families, in its order: every name with the
// class it creates, whether that class is built yet or not.
const TableEntry kTable[] = {
    // games
    {"Game", "Game"},
    {"main", "Game"},
    {"PuzzleGame", "PuzzleGame"},
    {"puzzle", "PuzzleGame"},
    // widgets
    {"HintItem", "HintItem"},
    {"SaleInAppWidget", "SaleInAppWidget"},
    {"MessageBoxFortune", "MessageBoxFortune"},
    {"Fortune", "MessageBoxFortune"},
    {"MessageBoxDigitalStar", "MessageBoxDigitalStar"},
    {"DigitalStar", "MessageBoxDigitalStar"},
    {"MainMenuGallery", "MainMenuGallery"},
    {"GalleryWidget", "GalleryWidget"},
    {"EpisodePromoWidget", "EpisodePromoWidget"},
    {"MainMenuPromoWidget", "MainMenuPromoWidget"},
    {"ReactionResultPromoWidget", "ReactionResultPromoWidget"},
    {"AlphabetLine", "AlphabetLine"},
    {"AlphabetWidget", "AlphabetWidget"},
    {"Quote", "QuoteWidget"},
    {"Animation", "AnimatedImage"},
    {"PeriodicAnimation", "PeriodicAnimatedImage"},
    {"Button", "ZButton"},
    {"CheckButton", "ZCheckButton"},
    {"RadioButton", "ZRadioButton"},
    {"Image", "ZImage"},
    {"BkgImage", "BkgImage"},
    {"Particles", "ParticleWidget"},
    {"Text", "Label"},
    {"ScrollView", "ScrollView"},
    {"Widget", "Widget"},
    {"ClipWidget", "Widget"},
    {"RectWidget", "RectWidget"},
    {"CloudSyncControl", "CloudSyncControl"},
    {"EpisodeButton", "EpisodeButton"},
    {"EpisodeControl", "EpisodeButton"},
    {"FeaturedImage", "FeaturedImage"},
    {"ToolbarButton", "ToolbarButton"},
    {"ImageScale9", "ZImageScale9"},
    {"ShopItem", "ShopItem"},
    {"SPentagramItem", "SPentagramItem"},
    {"Dialog", "Dialog"},
    {"PriceTag", "PriceTag"},
    {"TutorialArrow", "TutorialArrow"},
    {"HintDialog", "HintDialog"},
    {"ShopToolbarButton", "ShopToolbarButton"},
    {"ReactionLogWidget", "ReactionLogWidget"},
    {"ReactionLogItem", "ReactionLogItem"},
    {"BonusList", "BonusScrollList"},
    {"BonusPackWidget", "BonusPackWidget"},
    {"CommodityWidget", "CommodityWidget"},
    {"ElementWidget", "ElementWidget"},
    {"GroupImage", "GroupImage"},
    {"AnimController", "AnimationController"},
    {"PageController", "PageController"},
    {"GroupLandscapeGameWidget", "GroupLandscapeGameWidget"},
    {"GroupLandscapeWidgetElements", "GroupLandscapeWidgetElements"},
    {"GroupLandscapeWidgetGroups", "GroupLandscapeWidgetGroups"},
    {"PaneController", "PaneControllerWidget"},
    {"ResetBtnAnim", "ResetBtnAnimator"},
    {"ResetControl", "ResetControl"},
    {"PuzzleUndoWidget", "PuzzleUndoWidget"},
    {"FirstVisitBonus", "FirstVisitBonus"},
    {"ElementSlot", "ElementSlot"},
    {"Badge", "Badge"},
    {"QuestProgressBadge", "QuestProgressBadge"},
    {"GameProgressWidget", "GameProgressWidget"},
    {"SynergyWidget", "SynergyWidget"},
    {"StaticHintItem", "StaticHintItem"},
    {"Notification", "NotificationWidget"},
    {"ManaWidget", "ManaWidget"},
    {"FrameItemTimer", "FrameItemTimer"},
    {"StarterKitTimer", "StarterKitTimer"},
    {"InappTimer", "InappTimer"},
    {"DragResetWidget", "DragResetWidget"},
    {"GroupPortraitWidgetGroups", "GroupPortraitWidgetGroups"},
    {"InAppWidget", "InAppWidget"},
    {"StatusBarElements", "StatusBarElements"},
    {"StatusBarGroups", "StatusBarGroups"},
    {"StatusBarProgress", "StatusBarProgress"},
    {"StatusBarPentagram", "StatusBarPentagram"},
    {"StatusBarItem", "StatusBarItem"},
    {"StatusBarActionBox", "StatusBarActionBox"},
    {"StatusBarGoal", "StatusBarGoal"},
    {"StatusBarQuestEndMsg", "StatusBarQuestEndMsg"},
    {"StatusBarControl", "StatusBarControl"},
    {"VimbleUniverseWidget", "VimbleUniverseWidget"},
    {"VimbleUniverseController", "VimbleUniverseController"},
    {"PromoButtonSelector", "PromoButtonSelector"},
    {"UniverseGameWidget", "UniverseGameWidget"},
    {"ScoreWidget", "ScoreWidget"},
    {"ProgressBarWidget", "ProgressBarWidget"},
    {"RadialProgressBarWidget", "RadialProgressBarWidget"},
    {"SplashProgressBarWidget", "SplashProgressBarWidget"},
    {"TabWidget", "TabWidget"},
    {"ProductID", "ProductID"},
    {"NextEpisodeWidget", "NextEpisodeWidget"},
    {"SWFAnim", "SWFAnim"},
    {"SkeletonWidget", "SkeletonWidget"},
    {"VersionWidget", "VersionWidget"},
    {"SocialCheck", "SocialCheck"},
    {"SocialSelector", "SocialSelector"},
    {"CommodityQuantity", "CommodityQuantity"},
    {"RewardCommodity", "RewardCommodity"},
    {"EventSwitchWidget", "EventSwitchWidget"},
    {"ConditionCheckerWidget", "ConditionCheckerWidget"},
    {"PropertyText", "PropertyLabel"},
    {"ReactionPropertyText", "ReactionPropertyLabel"},
    {"DynamicImage", "DynamicImage"},
    {"WidgetArrange", "WidgetArrange"},
    {"ShowStarterKit", "StarterKitControl"},
    {"AdditionalControll", "AdditionalControll"},
    {"MiniShop", "MiniShop"},
    {"ColorFrame", "ZColorFrame"},
    {"PositionFrame", "ZPositionFrame"},
    {"ScaleFrame", "ZScaleFrame"},
    {"RotateFrame", "ZRotateFrame"},
    {"EventFrame", "ZEventFrame"},
    {"VisibleFrame", "ZVisibleFrame"},
    {"SkeletonFrame", "ZSkeletonFrame"},
    {"Target", "ZTarget"},
    {"Anim", "ZAnim"},
    {"AnimPlayer", "ZAnimPlayer"},
    {"GalleryControl", "GalleryControl"},
    {"ChestButton", "ChestButton"},
    {"ShowNoAds", "NoAdsInappControl"},
    {"Grid", "GridWidget"},
    {"ParallaxController", "ParallaxController"},
    // screens
    {"Layout", "Layout"},
    {"GameOverFreeLayout", "GameOverFreeLayout"},
    {"LayoutGroups", "LayoutGroups"},
    {"LayoutCredits", "LayoutCredits"},
    {"LayoutOptions", "LayoutOptions"},
    {"LayoutOptionsLandscape", "LayoutOptionsLandscape"},
    {"PlayMenu", "PlayMenu"},
    {"LayoutShop", "LayoutShop"},
    {"LayoutReaction", "LayoutReaction"},
    {"LayoutReactionResultPortrait", "LayoutReactionResultPortrait"},
    {"LayoutReactionResultLandscape", "LayoutReactionResultLandscape"},
    {"LayoutLanguage", "LayoutLanguage"},
    {"LayoutHint1", "LayoutHint1"},
    {"LayoutAlphabetView", "LayoutAlphabetView"},
    {"LayoutEncyclopedia", "LayoutEncyclopedia"},
    {"TreeMainGame", "TreeMainGame"},
    {"QuestsMenu", "QuestsMenu"},
    {"MiniGamesMenu", "MiniGamesMenu"},
    {"PuzzlesMenu", "PuzzlesMenu"},
    {"Teaser", "LayoutTeaser"},
    {"PinCode", "LayoutPinCode"},
    {"PuzzleLayout", "PuzzleLayout"},
    {"UndoLayout", "UndoLayout"},
    {"PuzzlePortraitLayout", "PuzzlePortraitLayout"},
    {"LayoutGroupsLandscape", "LayoutGroupsLandscape"},
    {"PlayMenuLandscape", "PlayMenuLandscape"},
    {"LayoutMainMenu", "LayoutMainMenu"},
    {"LayoutAchievements", "AchievementsLayout"},
    {"UniverseGameLayout", "UniverseGameLayout"},
    {"LayoutAlphabetViewPortrait", "LayoutAlphabetViewPortrait"},
    // effectors and actions
    {"move_up", "EffectorWidgetMoveBottom"},
    {"move_left", "EffectorWidgetMoveLeft"},
    {"EfxPopup", "EffectorWidgetPopup"},
    {"EfxAlpha", "EffectorWidgetAlpha"},
    {"ActionRepeat", "ActionRepeat"},
    {"ActionGroup", "ActionGroup"},
    {"ActionChain", "ActionChain"},
    {"EfxMove", "EffectorWidgetMove"},
    {"EfxMoveSin", "EffectorWidgetMoveSin"},
    {"EfxRotateSin", "EffectorWidgetRotateSin"},
    {"EfxAniImg", "ActionAniImage"},
    {"EfxRotate", "ActionRotate"},
    {"EfxRotateBy", "ActionRotateBy"},
    {"EfxWait", "ActionWait"},
    {"EfxVisible", "EffectorWidgetSetVisible"},
    {"EfxScale", "EffectorWidgetScale"},
    {"EfxScaleXY", "ActionScale"},
    {"EfxButtonScaleXY", "ActionButtonScale"},
    {"EfxSendCmd", "ActionSendCmd"},
    {"EfxColor", "ActionColor"},
    {"EfxSendEvent", "ActionSendEvent"},
    {"EfxMoveSpline", "ActionMoveSpline"},
    {"EfxPlaySound", "ActionPlaySound"},
    {"EfxAlphaAmp", "EffectorWidgetAlphaAmp"},
    {"EfxScaleAmp", "EffectorWidgetScaleAmp"},
    {"EfxMarkedForDelete", "ActionMarkedForDelete"},
    {"EfxPostProcess", "PostProcessAction"},
    // screen switch animations
    {"none", "LayoutSwitchAnimationInstant"},
    {"crossfade", "LayoutSwitchAnimationCrossFade"},
    {"crossfade2", "LayoutSwitchAnimationCrossFade2"},
    {"crossfade_planet", "LayoutSwitchAnimationCrossFadePlanet"},
    // goods
    {"spin_fortune", "CommoditySpinFortune"},
    {"mana", "CommodityMana"},
    {"hint1", "CommodityHint1"},
    {"hint2", "CommodityHint2"},
    {"hint3", "CommodityHint3"},
    {"dotted", "CommodityFrameDotted"},
    {"gray", "CommodityFrameGray"},
    {"disable_repetitions", "CommodityDisableRepetitions"},
    {"disable_repetitions_frame", "CommodityDisableRepetitionsFrame"},
    {"light1", "CommodityLight1"},
    {"light2", "CommodityLight2"},
    {"light3", "CommodityLight3"},
    {"undo1", "CommodityUndo"},
    {"bonuspack", "CommodityBonuspack"},
    {"key", "CommodityKey"},
    {"luck", "CommodityLuck"},
    {"bonus_subscribe", "BonusHandlerSubscribe"},
    {"noads_com", "CommodityNoAds"},
    {"pentagram_power", "CommodityPentagramPower"},
};

// Turns a type into the spelling used in the text tables. With the Itanium C++ ABI type.name() is
// mangled, for example "7ZButton", and the demangled result is "ZButton". If demangling fails the
// mangled name is returned, so a comparison then fails with a readable clue instead of an empty
// string.
std::string className(const std::type_index& type)
{
    // __cxa_demangle reports through this: 0 means success, a negative value means failure.
    int status = 0;
    // Given a null buffer, __cxa_demangle allocates its result with malloc and the caller owns it.
    // That is why the unique_ptr carries std::free; the default delete would not match the
    // allocation.
    const std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                           &std::free);
    // The returned std::string copies the characters before the unique_ptr is destroyed, so
    // nothing points into the freed buffer afterwards.
    return status == 0 && name ? name.get() : type.name();
}

// Shared setup for the registry tests. GoogleTest makes a new fixture object for each test, but
// the registry it refers to comes from instance() and is not reset here: there is no TearDown, so
// a test that re-points a name has to restore it itself.
class Registrations : public ::testing::Test {
protected:
    // Runs before each TEST_F body. The device is cleared first, which also drops one that an
    // earlier test may have left installed, and then the application's names go in.
    void SetUp() override
    {
        // No device: the widgets that would ask one for GL buffers go without.
        Device::setInstance(nullptr);
        // Called again for each test on the registry from instance(), so the fixture depends on
        // repeated runs being harmless. ASecondRunChangesNothing checks exactly that.
        registerApplicationTypes();
    }
    // A reference, not a copy: names registered through the global functions show up here at once,
    // and writes made through it reach the registry those functions use.
    FactoryRegistry& registry = FactoryRegistry::instance();
};

// Creates an object for each row of kRegistered and compares its exact class. Aliases have rows of
// their own, so "Widget" and "ClipWidget" must both give a Widget, and "Game" and "main" both a
// Game.
TEST_F(Registrations, EachNameCreatesItsClass)
{
    // A name that creates nothing ends the test at that row, since there is no object to inspect.
    // A wrong class is only recorded, so one run can report several of them.
    for (const Registered& entry : kRegistered) {
        // Asks for the common base im::FactoryObject because the rows mix widgets, games, screens,
        // actions and goods. With a narrower base, creation would give null for the rows of other
        // families. The unique_ptr destroys the object before the next row.
        std::unique_ptr<im::FactoryObject> object = createByName<im::FactoryObject>(registry, entry.name);
        ASSERT_NE(object, nullptr) << entry.name;
        // typeid on a reference to a polymorphic class gives the dynamic type, here the class that
        // was really created. This relies on im::FactoryObject having a virtual function; without
        // one typeid would give im::FactoryObject for all rows.
        const im::FactoryObject& made = *object;
        // The match is exact, so a base or derived class does not pass: "PeriodicAnimation"
        // creating a plain AnimatedImage would be reported.
        EXPECT_EQ(std::type_index(typeid(made)), entry.type) << entry.name;
    }
}

// The list above holds table names only, each with the table's class; and every table name
// that the registrations put in, listed or not, creates the table's class.
TEST_F(Registrations, RegisteredNamesAreTableNamesCreatingTheTablesClass)
{
    // Keys are ordered without regard to letter case, as names are looked up in the registry. Two
    // rows that differ only in case therefore count as the same name.
    std::map<std::string, std::string, CompareNoCaseLess> table;
    // emplace leaves an existing key alone and returns false in .second, so the assertion catches
    // a name listed twice in kTable, which would otherwise hide the second row's class.
    for (const TableEntry& entry : kTable)
        ASSERT_TRUE(table.emplace(entry.name, entry.className).second) << entry.name;
    // First half: compares the two hand-written lists with each other and creates nothing. For
    // as<ZButton>("Button"), className gives "ZButton", which must equal the class in the row
    // {"Button", "ZButton"}.
    for (const Registered& entry : kRegistered) {
        const auto row = table.find(entry.name);
        // Fatal, because the next line dereferences row, and end() must not be dereferenced.
        ASSERT_NE(row, table.end()) << entry.name << " is no name of the table";
        EXPECT_EQ(className(entry.type), row->second) << entry.name;
    }
    // Second half: goes through the table and tests what the registry really creates. It also
    // reaches names that kRegistered does not list, so a class registered later is checked here
    // without a new row there.
    for (const TableEntry& entry : kTable) {
        // A table name that is not registered is passed over, not failed, since the table may run
        // ahead of the registrations. The names that must be present are enforced by
        // EachNameCreatesItsClass.
        if (registry.find(entry.name) == registry.end())
            continue;
        // Again the common base, so that null here means the creation itself failed and not that
        // the object belongs to another family.
        const std::unique_ptr<im::FactoryObject> object = createByName<im::FactoryObject>(registry, entry.name);
        ASSERT_NE(object, nullptr) << entry.name;
        const im::FactoryObject& made = *object;
        // The comparison is by text, as the row holds no type. Unlike the names, class names are
        // compared with their letter case.
        EXPECT_EQ(className(std::type_index(typeid(made))), entry.className) << entry.name;
    }
}

// The product's whole registration table, in its order: every name with the class it
// creates, whether that class is built yet or not.
const TableEntry kProductTable[] = {
    {"current_game", "VimbleYornGame"},
    {"achievements_checker", "AchievementsCheckerVimbleYorn"},
    {"CloudSyncProgressLabel", "VOCloudSyncProgressLabel"},
    {"VimbleYornSaveConverter", "VOSaveConverter"},
    {"GroupLandscapeGameWidget", "GroupLandscapeGameWidget"},
    {"StatusBarArtDescHeader", "StatusBarArtDescHeader"},
    {"ArtifactSubmit", "ArtifactSubmit"},
    {"ArtifactsMenu", "ArtifactsMenu"},
    {"ArtifactsLandscapeLayout", "ArtifactsLandscapeLayout"},
    {"ArtifactsPortraitLayout", "ArtifactsPortraitLayout"},
    {"ArtifactsDesc", "ArtifactsDesc"},
    {"ha_fifty_fifty", "CommodityArtHint1"},
    {"ha_show_group", "CommodityArtHint2"},
    {"ha_show_ele", "CommodityArtHint3"},
    {"ArtefactPromoWidget", "ArtefactPromoWidget"},
    {"ArtifactsBadge", "ArtifactsBadge"},
    {"LayoutSantaProgress", "LayoutSantaProgress"},
    {"LayoutPrincessProgress", "LayoutPrincessProgress"},
    {"LayoutYornVsSkarnProgress", "LayoutYornVsSkarnProgress"},
    {"LayoutQADProgress", "LayoutQADProgress"},
    {"LayoutSurvivorProgress", "LayoutSurvivorProgress"},
    {"Layout20thProgress", "Layout20thProgress"},
    {"Bejoined", "Bejoined"},
    {"MatchTrix", "MatchTrix"},
    {"TutorialHand", "TutorialHand"},
};

// Every name the product's registration puts in is a name of its table (or of the core's
// table, for the core's screens it registers) and creates the table's class.
TEST_F(Registrations, ProductNamesAreTheProductTablesNamesCreatingItsClasses)
{
    // The lookup table is filled in two steps, product rows first. The order matters because
    // emplace keeps the first row stored under a name.
    std::map<std::string, std::string, CompareNoCaseLess> table;
    for (const TableEntry& entry : kProductTable)
        ASSERT_TRUE(table.emplace(entry.name, entry.className).second) << entry.name;
    // No assertion on the result this time: a name may stand in both tables, as
    // "GroupLandscapeGameWidget" does, and the product's row then stays in force. Core rows are
    // needed because the product's registration may put in core screens as well.
    for (const TableEntry& entry : kTable)
        table.emplace(entry.name, entry.className);
    // A copy of the registry with only the application's names and whatever was there before. It
    // must be taken ahead of registerProductFactories, as the loop below recognises the product's
    // names purely by their difference from this copy.
    const std::map<std::string, FactoryCreator, CompareNoCaseLess> before(registry.begin(), registry.end());
    registerProductFactories();
    // Counts the entries that are new or changed, so that a loop which skipped everything can be
    // told from one that found all in order.
    std::size_t added = 0;
    // Walks the registry and not the table, so a product name that nobody wrote into a table is
    // caught; a walk over the table would pass it by.
    for (const auto& [name, creator] : registry) {
        const auto was = before.find(name);
        // Skips an entry whose creator is the same as in the snapshot. A name that was there
        // before but now has another creator goes on to be checked, so replacing a core class
        // counts as a product registration too.
        if (was != before.end() && was->second == creator)
            continue;
        ++added;
        // For example, "current_game" finds its row in the product table, and the object made
        // below must then be a VimbleYornGame.
        const auto row = table.find(name);
        ASSERT_NE(row, table.end()) << name << " is no name of the product's table";
        const std::unique_ptr<im::FactoryObject> object = createByName<im::FactoryObject>(registry, name);
        ASSERT_NE(object, nullptr) << name;
        const im::FactoryObject& made = *object;
        EXPECT_EQ(className(std::type_index(typeid(made))), row->second) << name;
    }
    // With no new or changed entry the loop would have checked nothing and still passed; this
    // makes that case fail.
    EXPECT_GT(added, 0u);
    // These two are asked for by name, because the loop judges what is registered and would not
    // notice a name that was left out.
    for (const char* name : {"current_game", "achievements_checker"})
        EXPECT_NE(registry.find(name), registry.end()) << name;
}

// Covers the two rules of lookup by name: letter case does not count, and the object must be of
// the base class the caller names as the template argument. The second rule means a caller has to
// be ready for null even when the name is registered.
TEST_F(Registrations, NamesIgnoreLetterCaseAndAskForTheirBase)
{
    // "Text" is the registered spelling; the other two differ from it only in case and must still
    // give a Label.
    for (const char* name : {"text", "TEXT", "Text"})
        EXPECT_NE(createByName<Label>(registry, name), nullptr) << name;
    // Creation yields nothing when the class is not of the base asked for, or is not there.
    EXPECT_EQ(createByName<Layout>(registry, "Button"), nullptr);
    // "bonus_subscribe" stands among the goods in kTable, yet it creates a BonusHandlerSubscribe,
    // which is not a Commodity. Being listed beside the goods does not make it one.
    EXPECT_EQ(createByName<Commodity>(registry, "bonus_subscribe"), nullptr);
    // The same name and base that gave null above now give an object: the OrDefault variant falls
    // back instead of returning nothing when the named class does not fit.
    EXPECT_NE(createByNameOrDefault<Layout>(registry, "Button"), nullptr);
}

// Running the registrations again changes nothing, not even a name that a later
// registration gave to another class.
TEST_F(Registrations, ASecondRunChangesNothing)
{
    // The state after one run, since SetUp has already registered the types. It is compared at the
    // end with the state after the second run.
    std::map<std::string, FactoryCreator, CompareNoCaseLess> before(registry.begin(), registry.end());
    // Kept by value so that it outlives the replacement and can be put back. The unchecked find
    // relies on SetUp having registered "ClipWidget".
    const FactoryCreator clip = registry.find("ClipWidget")->second;
    // Stands in for a later registration that takes over a core name: "ClipWidget" created a
    // Widget and now creates a RectWidget.
    registry.registerType<RectWidget>("ClipWidget");
    const FactoryCreator replaced = registry.find("ClipWidget")->second;
    // Proves that the replacement took effect and that creators of different classes compare
    // unequal. If they were equal, the check after the second run would pass whatever that run
    // did.
    ASSERT_NE(replaced, clip);
    // The second run. If it registered its names afresh, "ClipWidget" would go back to the Widget
    // creator and the next check would fail.
    registerApplicationTypes();
    EXPECT_EQ(registry.find("ClipWidget")->second, replaced);
    // Undoes the test's own change before the comparison; otherwise the maps would differ at this
    // name. It also keeps the RectWidget creator from staying in the registry for later tests.
    registry["ClipWidget"] = clip;
    const std::map<std::string, FactoryCreator, CompareNoCaseLess> after(registry.begin(), registry.end());
    // Map equality covers size, keys and creators, so it notices a name added, dropped or pointed
    // elsewhere. Keys are compared here as plain strings, so a changed spelling in letter case
    // would show as well.
    EXPECT_EQ(after, before);
}

// Planet mode's whole table of factory names, with the class each creates, whether built yet or not.
const TableEntry kPlanetTable[] = {
    {"PlanetWidget", "PlanetWidget"},
    {"PlanetLayout", "PlanetLayout"},
    {"PlanetMissionWidget", "PlanetMissionWidget"},
    {"PlanetNewMissionBadge", "PlanetNewMissionBadge"},
    {"PlanetCinemaElement", "PlanetCinemaElement"},
};

// The product's registration runs the planet's; every planet name it puts in is a table name
// creating the table's class, the built ones are there, and a second run changes nothing.
TEST_F(Registrations, PlanetNamesComeWithTheProductsAndCreateTheTablesClasses)
{
    // The planet's registration is handed over as an argument and run from inside the product's.
    // The product test above calls the same function without it.
    registerProductFactories(registerPlanetFactories);
    std::map<std::string, std::string, CompareNoCaseLess> table;
    for (const TableEntry& entry : kPlanetTable)
        ASSERT_TRUE(table.emplace(entry.name, entry.className).second) << entry.name;
    // These four have to be registered. "PlanetLayout" is in the table but not in this list, so it
    // is checked by the loop below if registered and not demanded otherwise.
    for (const char* built : {"PlanetWidget", "PlanetMissionWidget", "PlanetNewMissionBadge", "PlanetCinemaElement"})
        EXPECT_NE(registry.find(built), registry.end()) << built;
    for (const auto& [name, creator] : registry) {
        // A prefix test: starting at position 0, rfind can match only at the beginning.
        // "PlanetWidget" gives 0 and is checked, "ClipWidget" gives npos and is skipped. Choosing
        // by prefix needs no snapshot, so names registered before this test are checked too.
        if (name.rfind("Planet", 0) != 0)
            continue;
        // A name that begins with "Planet" but has no row fails here, so adding a planet class
        // under such a name means adding its row to kPlanetTable.
        const auto row = table.find(name);
        ASSERT_NE(row, table.end()) << name << " is no planet name of the table";
        const std::unique_ptr<im::FactoryObject> object = createByName<im::FactoryObject>(registry, name);
        ASSERT_NE(object, nullptr) << name;
        const im::FactoryObject& made = *object;
        EXPECT_EQ(className(std::type_index(typeid(made))), row->second) << name;
    }
    // From here on the test is about repeated runs. The creator is saved first so that it can be
    // restored in the last line.
    const FactoryCreator badge = registry.find("PlanetNewMissionBadge")->second;
    registry.registerType<RectWidget>("PlanetNewMissionBadge");
    const FactoryCreator replaced = registry.find("PlanetNewMissionBadge")->second;
    // Repeats the call with the same argument, so both the product's and the planet's
    // registrations run again over the replaced entry.
    registerProductFactories(registerPlanetFactories);
    // The badge must still have the RectWidget creator: registering the planet names again may not
    // take back a name that was given to another class.
    EXPECT_EQ(registry.find("PlanetNewMissionBadge")->second, replaced);
    // Gives the name its own creator again, so the replacement does not carry over into tests that
    // run later.
    registry["PlanetNewMissionBadge"] = badge;
}

// The games file's conditions were evaluated only where a test installed the hook: in the
// game every "unlocked_if" and "create_if" was taken as false.
TEST(ApplicationRegistrations, TheGamesFileConditionsAreEvaluated)
{
    // Clears a hook that an earlier test may have installed. Without this the conditions could be
    // evaluated by that leftover, and the test would pass without the Application's own setup
    // doing it.
    GamePackages::setExpressionEvaluator(nullptr);
    // Supplies the file the packages are loaded from, so no real file is read.
    testsupport::FakeDevice& device = testsupport::FakeDevice::install();
    // Handed over before the Application is constructed, so the list is in place for whichever
    // step of its startup runs it.
    Application::setTypeRegistrations({registerApplicationTypes});
    {
        // Lives in an inner block so that it is destroyed before the registration list is emptied
        // and the device is dropped below.
        Application application;
        // The global instance points at a local object here, which is why it is set back to null
        // before the block ends.
        Application::setInstance(&application);
        // Has to come before getConfig(), whose result the next line dereferences.
        application.createConfig();
        // The value the conditions read as $config.level. With 12, A's "12 >= 10" and B's "12 ==
        // 12" are true, while C's "12 == 11" is false.
        application.getConfig()->setULong("level", 12);
        // Stored before load() asks for it under the same path. The three packages are chosen so
        // that no fixed answer passes: taking conditions as false would lose B, and taking them as
        // true would let C in.
        device.setFile("data/games.xml", R"(<Game>
  <Package name="A" file="a.xml" unlocked_if="$config.level >= 10" />
  <Package name="B" file="b.xml" create_if="$config.level == 12" />
  <Package name="C" file="c.xml" create_if="$config.level == 11" />
</Game>)");
        // Declared after the application, so it is destroyed first, while the application object
        // still exists.
        GamePackages packages;
        packages.load("data/games.xml");
        // Fatal, since the next line dereferences the result. A has no create_if, so it is
        // expected whatever the level; its condition decides only whether it starts unlocked.
        ASSERT_NE(packages.findEpisode("A"), nullptr);
        EXPECT_TRUE(packages.findEpisode("A")->isUnlockedAtStart());
        EXPECT_NE(packages.findEpisode("B"), nullptr);
        // A false create_if keeps the package out altogether, so the lookup finds nothing; it is
        // not merely locked.
        EXPECT_EQ(packages.findEpisode("C"), nullptr);
        // Must happen before the closing brace, or the global pointer would be left pointing at a
        // destroyed object.
        Application::setInstance(nullptr);
    }
    // Puts the static state back for later tests: an empty registration list here, and no device
    // in the next line.
    Application::setTypeRegistrations({});
    Device::setInstance(nullptr);
}

} // namespace
