/*
 * Keeps one PlanetElement for each planet layer whose lower-case name is also an element of the
 * main game chain, and tracks which are opened, shown or picked for the intro. Loading depends on
 * its order: layers create the elements, start elements are marked, the save is applied to them,
 * and the opened flags are then derived from the games. A shown stamp of 0 means the appearance is
 * still to be played, and nextElementToShow, replayAll and the intro picks all work through it.
 * Layers must be attached before computeAngles, and angles computed before picks are made near an
 * angle.
 */
#include "planet/PlanetLogic.h"

#include "core/app/Application.h"
#include "core/config/Config.h"
#include "core/config/ConfigKeys.h"
#include "core/device/Device.h"
#include "core/text/OfUtils.h"
#include "core/text/StringUtils.h"
#include "core/text/XmlParse.h"
#include "core/text/XmlReaders.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "game/LogicEpisode.h"
#include "planet/IPlanetControl.h"
#include "planet/PlanetLayerFile.h"
#include "planet/PlanetServices.h"
#include "progress/tutorial/TurorialMng.h"
#include "render/widgets/Angle.h"
#include "render/widgets/Widget.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

// The intro never picks the three elements every player starts with.
const char* const kNoIntroPick[] = {"earth", "fire", "water"};

// Owned here: created by instance() and deleted by destroyInstance().
PlanetLogic* s_planetLogic = nullptr;

bool isIntroExcluded(const std::string& name)
{
    return std::find(std::begin(kNoIntroPick), std::end(kNoIntroPick), name) != std::end(kNoIntroPick);
}

} // namespace

// Without an application this is the bare file name, which is relative to the working directory.
std::string planetSavePath()
{
    const Application* application = Application::instance();
    return application != nullptr ? application->documentsPath(PlanetLogic::kSaveFile)
                                  : std::string(PlanetLogic::kSaveFile);
}

PlanetLogic& PlanetLogic::instance()
{
    if (s_planetLogic == nullptr) {
        // The pointer is set before load() runs, so a call of instance() during loading gets this
        // object instead of creating a second one.
        s_planetLogic = new PlanetLogic();
        s_planetLogic->load();
    }
    return *s_planetLogic;
}

void PlanetLogic::destroyInstance()
{
    // The destructor clears the pointer, so the next instance() starts afresh; deleting null does
    // nothing.
    delete s_planetLogic;
}

PlanetLogic::~PlanetLogic()
{
    if (s_planetLogic == this)
        s_planetLogic = nullptr;
}

std::set<std::string> PlanetLogic::collectElementNames(const GameFlow& flow)
{
    std::set<std::string> names;
    const GamePackages& packages = flow.getGamePackages();
    for (const std::string& gameName : packages.getChain(packages.getMainGameName(), true)) {
        // Games of the chain that the flow doesn't have are skipped, and their names then make no
        // planet elements.
        if (const Game* game = flow.getGame(gameName)) {
            for (const auto& entry : game->getAllElements())
                names.insert(toLower(entry.first));
        }
    }
    return names;
}

// Adds to the elements already present and never removes one. Names are compared in lower case, so
// a layer "Fire" makes the element "fire"; layers without a matching game element are ignored
// here.
bool PlanetLogic::readPlanetText(const std::string& text, const std::string& path,
                                 const std::set<std::string>& elementNames)
{
    std::vector<PlanetLayerInfo> layers;
    if (!readPlanetLayers(text, path, layers))
        return false;
    for (const PlanetLayerInfo& layer : layers) {
        const std::string name = toLower(layer.name);
        // The first layer of a name makes its element; a second one is decoration.
        if (!name.empty() && elementNames.count(name) != 0 && m_elements.count(name) == 0)
            m_elements.emplace(name, std::make_unique<PlanetElement>(name));
    }
    return true;
}

void PlanetLogic::markStartElements(const GameFlow& flow)
{
    const LogicEpisode* episode = flow.getGamePackages().findEpisode(flow.getGamePackages().getMainGameName());
    if (episode == nullptr)
        return;
    for (const std::string& name : episode->getStartElements()) {
        // The stamp keeps the cinema from playing elements the player starts with, and the initial
        // flag exempts them from onGameReset and replayAll.
        if (PlanetElement* element = find(toLower(name))) {
            element->setOpened(true);
            element->markShown();
            element->setInitial(true);
        }
    }
}

// Each early return leaves the object usable but without elements, so later lookups give null and
// the loops do nothing.
void PlanetLogic::load()
{
    const Application* application = Application::instance();
    const std::string path = application != nullptr ? application->imageSetPath(kPlanetFile, 0) : std::string();
    Device* device = Device::instance();
    std::string text;
    if (path.empty() || device == nullptr || !device->readResourceFile(path, text)) {
        ofLog(OF_WARNING, "Planet file %s could not be read; the planet shows its decorations only.",
              path.empty() ? kPlanetFile : path.c_str());
        return;
    }
    const GameFlow* flow = PlanetServices::instance().getGameFlow();
    if (flow == nullptr) {
        ofLog(OF_ERROR, "Planet file %s read without a game flow; the planet has no elements.", path.c_str());
        return;
    }
    if (!readPlanetText(text, path, collectElementNames(*flow)))
        return;
    markStartElements(*flow);
    loadSave();
    m_introMode = false;
    // Clears the opened flags, including those set for start elements, and derives them from the
    // games again. Passing false keeps loading from writing the save.
    updateOpenedElements(false);
}

void PlanetLogic::loadSave()
{
    const std::string path = planetSavePath();
    m_saveFile.load(path, [&](const std::string& text) { return loadSaveText(text, path); });
}

// Both failure checks come before any element is touched, so a bad text changes nothing. Entries
// with an unknown id are skipped, and elements without an entry keep their state.
bool PlanetLogic::loadSaveText(const std::string& text, const std::string& path)
{
    TiXmlDocument document(path);
    if (!m_saveFile.parse(text, path, document))
        return false;
    const TiXmlElement* planet = document.FirstChildElement("Planet");
    const TiXmlElement* elements = planet != nullptr ? planet->FirstChildElement("Elements") : nullptr;
    if (elements == nullptr) {
        ofLog(OF_ERROR, "Planet save %s has no Planet/Elements; %s.", path.c_str(), m_saveFile.fallback().c_str());
        return false;
    }
    for (const TiXmlElement* entry = elements->FirstChildElement("Element"); entry != nullptr;
         entry = entry->NextSiblingElement("Element")) {
        if (PlanetElement* element = find(getAttrString(entry, "id", "")))
            element->load(entry);
    }
    return true;
}

// Shared by save() and saveText(), so both write the same content. Elements come out in name order
// because the map is sorted.
TiXmlElement PlanetLogic::saveElement() const
{
    TiXmlElement planet("Planet");
    TiXmlElement* elements = addXmlElement(&planet, "Elements");
    for (const auto& entry : m_elements)
        entry.second->save(addXmlElement(elements, "Element"));
    return planet;
}

std::string PlanetLogic::saveText() const
{
    return XmlSaveFile::print(saveElement());
}

void PlanetLogic::save()
{
    m_saveFile.save(planetSavePath(), saveElement());
}

// Rebuilds the flags from scratch: all are cleared, then set again from each unlocked game up to
// the current one. The old flags are kept aside to decide whether a save is needed.
void PlanetLogic::updateOpenedElements(bool save)
{
    std::vector<bool> openedBefore;
    openedBefore.reserve(m_elements.size());
    for (auto& entry : m_elements) {
        openedBefore.push_back(entry.second->isOpened());
        entry.second->setOpened(false);
    }
    const GameFlow* flow = PlanetServices::instance().getGameFlow();
    if (flow == nullptr)
        return;
    const GamePackages& packages = flow->getGamePackages();
    std::vector<std::string> chain = packages.getChain(packages.getMainGameName(), true);
    const auto current = std::find(chain.begin(), chain.end(), flow->getCurrentGameName());
    // Games after the current one don't count: with a chain of A, B, C and current game B, only A
    // and B remain. If the current game is not in the chain, the whole chain is used.
    if (current != chain.end())
        chain.erase(current + 1, chain.end());
    for (const std::string& gameName : chain) {
        const Game* game = flow->getGame(gameName);
        if (game == nullptr || !game->isUnlocked())
            continue;
        for (const auto& opened : game->getOpenedElements()) {
            if (PlanetElement* element = find(toLower(opened.first)))
                element->setOpened(true);
        }
    }
    // A combination that opened nothing new leaves the save as it is: rewriting it after each
    // one cost the main thread a whole print.
    if (!save)
        return;
    // The old flags match by position. This holds because no element is added or removed between
    // the two passes over the map.
    std::size_t index = 0;
    for (const auto& entry : m_elements) {
        if (entry.second->isOpened() != openedBefore[index++]) {
            this->save();
            return;
        }
    }
}

void PlanetLogic::onGameReset(Game* game)
{
    if (game == nullptr)
        return;
    const std::string layout = PlanetServices::instance().getCurrentLayoutName();
    // A quest reset from the quest screens leaves the planet alone.
    if (layout != "TreeQuests" && layout != "QuestsMenu") {
        // Collects the changes so that the file is written once at most, and not at all when the
        // game had nothing opened on the planet.
        bool changed = false;
        for (const auto& entry : game->getAllElements()) {
            PlanetElement* element = find(toLower(entry.first));
            if (element == nullptr || element->isInitial() || !element->isOpened())
                continue;
            // Opened flag, intro pick and stamp go together, so the element plays its appearance
            // again when it is reopened.
            element->setOpened(false);
            element->setIntroPick(false);
            element->setShowed(0);
            changed = true;
        }
        if (changed)
            save();
    }
    const LogicEpisode* episode = game->getEpisode();
    // Applies whatever screen the reset came from, unlike the element part above.
    if (episode != nullptr && episode->getName() == "main_game_1") {
        if (Config* config = Application::currentConfig())
            config->setUInt(cfg::kShowedIntro, 0);
        Device* device = Device::instance();
        const std::string path = tutorialsSavePath();
        // A tutorial save that doesn't exist is not an error; only a failed removal is logged.
        if (device != nullptr && device->fileExists(path) && !device->removeFile(path))
            ofLog(OF_ERROR, "The tutorial save %s could not be removed after the reset of main_game_1.", path.c_str());
    }
}

// In intro mode only the picks count, whether opened or not; otherwise the opened elements do. The
// first one in name order with a zero stamp is returned, so the caller has to stamp it before
// asking for the next.
PlanetElement* PlanetLogic::nextElementToShow() const
{
    for (const auto& entry : m_elements) {
        const PlanetElement& element = *entry.second;
        const bool candidate = m_introMode ? element.isIntroPick() : element.isOpened();
        if (candidate && element.getShowed() == 0)
            return entry.second.get();
    }
    return nullptr;
}

// The match is exact and the keys are lower case, so callers convert names that may hold capitals
// first.
PlanetElement* PlanetLogic::find(const std::string& name) const
{
    const auto found = m_elements.find(name);
    return found != m_elements.end() ? found->second.get() : nullptr;
}

int PlanetLogic::countWaitingElements() const
{
    return static_cast<int>(std::count_if(m_elements.begin(), m_elements.end(), [](const auto& entry) {
        return entry.second->isOpened() && !entry.second->isShown();
    }));
}

int PlanetLogic::countOpenedNonInitial() const
{
    return static_cast<int>(std::count_if(m_elements.begin(), m_elements.end(), [](const auto& entry) {
        return entry.second->isOpened() && !entry.second->isInitial();
    }));
}

void PlanetLogic::replayAll()
{
    for (auto& entry : m_elements) {
        PlanetElement& element = *entry.second;
        if (!element.isOpened() || element.isInitial())
            continue;
        element.setShowed(0);
        // The layer is hidden again as well, since clearing the stamp alone would leave its
        // picture on screen before its appearance plays.
        if (Widget* layer = element.getWidget())
            layer->setVisible(false);
    }
}

void PlanetLogic::markAllShown()
{
    for (auto& entry : m_elements) {
        // Existing stamps are left alone, so elements shown earlier keep their time.
        if (entry.second->isOpened() && entry.second->getShowed() == 0)
            entry.second->markShown();
    }
}

void PlanetLogic::attachWidget(const std::string& name, Widget* layer)
{
    if (name.empty())
        return;
    if (PlanetElement* element = find(name))
        element->attachWidget(layer);
}

// Needs the layers attached and placed; an element without a layer keeps its old angle.
void PlanetLogic::computeAngles(IPlanetControl& control)
{
    const Widget* planet = control.getWidget();
    if (planet == nullptr)
        return;
    const AffineTransform2D toPlanet = planet->getInverseWorldMatrix();
    const ofRectangle& planetBounds = planet->getBounds();
    const ofPoint planetCentre(planetBounds.x + planetBounds.width * 0.5f, planetBounds.y + planetBounds.height * 0.5f);
    const float scale = planet->getScale().x;
    for (auto& entry : m_elements) {
        const Widget* layer = entry.second->getWidget();
        if (layer == nullptr)
            continue;
        const ofRectangle& bounds = layer->getBounds();
        const ofPoint centre(bounds.x + bounds.width * 0.5f, bounds.y + bounds.height * 0.5f);
        // The layer's centre goes through world space into the planet's own coordinates, so the
        // depth of nesting doesn't matter and the planet's current turn drops out of the angle.
        const ofPoint inPlanet = toPlanet.apply(layer->getWorldMatrix().apply(centre));
        const ofPoint v = (inPlanet - planetCentre) * scale;
        // From straight up (0, -1), clockwise on screen (y grows downwards).
        const float degrees = std::atan2(v.x, -v.y) * 180.0f / std::numbers::pi_v<float>;
        // Before normalizing, v = (10, 0) gives 90, (0, 10) gives 180 and (-10, 0) gives -90.
        entry.second->setAngle(Angle::normalize(degrees));
    }
}

void PlanetLogic::setIntroMode(bool on)
{
    m_introMode = on;
    if (on)
        return;
    for (auto& entry : m_elements) {
        if (entry.second->isIntroPick()) {
            entry.second->setIntroPick(false);
            // The stamp came from the intro, so it is dropped too; an opened element among the
            // picks can then still be revealed by the cinema.
            entry.second->setShowed(0);
        }
    }
}

// Gives an element that is not yet a pick an even chance to become one. An existing pick returns
// true without a random draw, so it counts towards the caller's limit.
bool PlanetLogic::tryIntroPick(PlanetElement& element) const
{
    if (!element.isIntroPick() && ofRandom(0.0f, 10.0f) >= 5.0f) {
        element.setIntroPick(true);
        // An element shown before is shown again in the intro.
        element.setShowed(0);
    }
    return element.isIntroPick();
}

// Walks the elements in name order with a window one step wide, which moves right only after a
// pick. An element outside the window at its turn is not looked at again in this call, so fewer
// picks than the limit are possible.
void PlanetLogic::pickIntroElementsAcross(int width)
{
    // Drawn from the game's seeded source: a replay picks the same elements.
    const float b = ofRandomf();
    // The cast cuts towards zero: a draw of 0.6 gives 1 + 10 = 11 and -0.6 gives -1 + 10 = 9.
    const int limit = static_cast<int>(2.0f * b) + 10;
    // A width of 1100 and a limit of 11 give windows 100 wide: 0 to 100, then 100 to 200 after the
    // first pick.
    const int step = limit != 0 ? width / limit : width;
    int lo = 0;
    int hi = step;
    int counted = 0;
    for (auto& entry : m_elements) {
        if (counted >= limit)
            break;
        PlanetElement& element = *entry.second;
        const Widget* layer = element.getWidget();
        if (layer == nullptr || isIntroExcluded(element.getId()))
            continue;
        const float x = layer->getPosition().x;
        if (x < static_cast<float>(lo) || x > static_cast<float>(hi))
            continue;
        if (tryIntroPick(element)) {
            ++counted;
            lo += step;
            hi += step;
        }
    }
}

// Relies on angles from computeAngles. Elements are tried in name order, not by closeness, until
// the limit is reached or none are left.
void PlanetLogic::pickIntroElementsNearAngle(float degrees)
{
    const float b = ofRandomf();
    const int limit = static_cast<int>(2.0f * b) + 2;
    // The elements' angles are normalized the same way, which makes the plain comparison below
    // possible. For 90 the accepted range is 80 to 100, both ends included.
    const float a = Angle::normalize(degrees);
    int counted = 0;
    for (auto& entry : m_elements) {
        if (counted >= limit)
            break;
        PlanetElement& element = *entry.second;
        if (isIntroExcluded(element.getId()))
            continue;
        // No wrap-around: 355 is not within 10 degrees of 5.
        if (element.getAngle() < a - 10.0f || element.getAngle() > a + 10.0f)
            continue;
        if (tryIntroPick(element))
            ++counted;
    }
}
