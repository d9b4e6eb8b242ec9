/*
 * Keeps the tutorials in one owned list and passes layout changes and ticks on to them in the
 * order they were added. The number of running tutorials lives outside the object, in a file-level
 * counter changed by static methods, so it outlives destroyInstance(). Saving builds one XML text
 * from the list; loading matches the saved elements to held tutorials by id, so the tutorials have
 * to be added before load() can restore them. Text that cannot be loaded is remembered and put
 * aside before a later save writes over the file.
 */
#include "progress/tutorial/TurorialMng.h"

#include "core/app/Application.h"
#include "core/device/Device.h"
#include "core/text/OfUtils.h"
#include "core/text/XmlParse.h"
#include "core/text/XmlReaders.h"
#include "progress/tutorial/ATutorial.h"

#include <tinyxml.h>

#include <algorithm>

namespace {

// The file holds two levels; anything far deeper is refused before the recursive parser sees it.
constexpr int kMaxFileDepth = 16;

TurorialMng* s_instance = nullptr;
int s_running = 0;

} // namespace

std::string tutorialsSavePath()
{
    // Without an Application the bare file name is returned, which makes the path a relative one.
    const Application* application = Application::instance();
    return application != nullptr ? application->documentsPath(TurorialMng::kSaveFile)
                                  : std::string(TurorialMng::kSaveFile);
}

TurorialMng& TurorialMng::getInstance()
{
    if (s_instance == nullptr)
        s_instance = new TurorialMng();
    return *s_instance;
}

void TurorialMng::destroyInstance()
{
    delete s_instance;
}

TurorialMng::~TurorialMng()
{
    // The tutorials go while s_instance is still set: a getInstance() call from one of their
    // destructors would otherwise create a second manager. Clearing the pointer here also covers a
    // deletion that does not come through destroyInstance().
    clear();
    if (s_instance == this)
        s_instance = nullptr;
}

void TurorialMng::add(std::unique_ptr<ATutorial> tutorial)
{
    if (!tutorial)
        return;
    const bool held = std::any_of(m_tutorials.begin(), m_tutorials.end(),
                                  [&](const std::unique_ptr<ATutorial>& entry) { return entry == tutorial; });
    if (held) {
        // Two owners of one object: keep the one in the list.
        (void)tutorial.release();
        return;
    }
    m_tutorials.push_back(std::move(tutorial));
}

void TurorialMng::clear()
{
    m_tutorials.clear();
}

ATutorial* TurorialMng::findById(const std::string& id) const
{
    // When two tutorials share an id, the one added first is found.
    for (const std::unique_ptr<ATutorial>& tutorial : m_tutorials) {
        if (tutorial->getId() == id)
            return tutorial.get();
    }
    return nullptr;
}

void TurorialMng::onLayoutChanged(const std::string& layout)
{
    // Both calls are repeated on every report, even when nothing changed for a tutorial, so
    // activate() and deactivate() must bear being called twice in a row.
    for (const std::unique_ptr<ATutorial>& tutorial : m_tutorials) {
        if (tutorial->hasLayout(layout))
            tutorial->activate();
        else
            tutorial->deactivate();
    }
}

void TurorialMng::forEachTutorial(const ZTime& elapsed)
{
    for (const std::unique_ptr<ATutorial>& tutorial : m_tutorials)
        tutorial->tick(elapsed);
}

unsigned int TurorialMng::isTutorialRunning() const
{
    return static_cast<unsigned int>(s_running);
}

std::string TurorialMng::saveText() const
{
    TiXmlElement root(kRootName);
    for (const std::unique_ptr<ATutorial>& tutorial : m_tutorials)
        tutorial->save(addXmlElement(&root, "Tutorial"));
    TiXmlPrinter printer;
    printer.SetIndent("\t");
    root.Accept(&printer);
    return printer.Str();
}

void TurorialMng::save()
{
    const std::string path = tutorialsSavePath();
    Device* device = Device::instance();
    if (!m_broken.keepAside("Tutorials file"))
        return;
    // The device replaces the file whole: a failed write leaves the previous file.
    if (device == nullptr || !device->writeFile(path, saveText()))
        ofLog(OF_ERROR, "Tutorials file %s could not be written; the tutorials' state is kept in memory.",
              path.c_str());
}

void TurorialMng::load()
{
    const std::string path = tutorialsSavePath();
    Device* device = Device::instance();
    std::string text;
    if (device == nullptr || m_broken.read(path, text) != BrokenFile::Read::Read)
        return;
    // A blank file holds nothing to keep.
    if (!loadText(text, path) && text.find_first_not_of(" \t\r\n") != std::string::npos)
        m_broken.noteCopy(path, text);
}

bool TurorialMng::loadText(const std::string& text, const std::string& path)
{
    const int depth = xmlNestingDepth(text);
    if (depth > kMaxFileDepth) {
        ofLog(OF_ERROR,
              "Tutorials file %s nests %d levels deep, far more than it holds; the tutorials keep their state.",
              path.c_str(), depth);
        return false;
    }
    TiXmlDocument document;
    if (!parseXml(document, text) || document.RootElement() == nullptr) {
        ofLog(OF_ERROR, "Tutorials file %s is not XML (%s); the tutorials keep their state.", path.c_str(),
              document.Error() ? document.ErrorDesc() : "no element");
        return false;
    }
    for (const TiXmlElement* element = document.RootElement()->FirstChildElement("Tutorial"); element != nullptr;
         element = element->NextSiblingElement("Tutorial")) {
        const char* id = element->Attribute("id");
        // A missing id is looked up as an empty string. A saved element without a matching
        // tutorial is skipped, and a tutorial without an element keeps its state.
        if (ATutorial* tutorial = findById(id != nullptr ? id : ""))
            tutorial->load(element);
    }
    return true;
}

void TurorialMng::reload()
{
    for (const std::unique_ptr<ATutorial>& tutorial : m_tutorials)
        tutorial->resetStarted();
    // Zeroed before load(), so that any start reported while the file is applied counts from 0.
    resetRunningCount();
    load();
}

void TurorialMng::tutorialStarted()
{
    ++s_running;
}

void TurorialMng::tutorialStopped()
{
    // A stop without a matching start, such as one arriving after resetRunningCount(), leaves 0
    // instead of -1.
    s_running = std::max(0, s_running - 1);
}

void TurorialMng::resetRunningCount()
{
    s_running = 0;
}
