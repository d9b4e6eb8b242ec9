/*
 * Keeps the two flags of a tutorial: active while it runs, complete once it has shown itself.
 * activate and deactivate pair the start and stop hooks with the manager's running count, and
 * markStarted can set complete in the middle of a run. The active flag is not saved.
 */
#include "progress/tutorial/ATutorial.h"

#include "core/text/NumberUtils.h"
#include "core/text/OfUtils.h"
#include "progress/tutorial/TurorialMng.h"

#include <tinyxml.h>

#include <algorithm>

ATutorial::ATutorial(const std::string& layout, const std::string& id) : m_id(id)
{
    addLayout(layout);
}

void ATutorial::save(TiXmlElement* element) const
{
    element->SetAttribute("id", m_id.c_str());
    element->SetAttribute("complete", m_complete ? 1 : 0);
}

void ATutorial::load(const TiXmlElement* element)
{
    const char* text = element->Attribute("complete");
    if (text == nullptr) {
        m_complete = false;
        return;
    }
    bool ok = false;
    const long value = parseLong(text, ok);
    if (!ok) {
        ofLog(OF_ERROR, "Tutorials file %s: tutorial \"%s\" has \"complete\"=\"%s\", not a whole number; read as 0.",
              TurorialMng::kSaveFile, m_id.c_str(), text);
        m_complete = false;
        return;
    }
    m_complete = value != 0;
}

void ATutorial::resetStarted()
{
    m_complete = false;
    m_active = false;
}

void ATutorial::activate()
{
    if (m_complete || m_active)
        return;
    // Set before onStart, so a nested activate returns early and is not counted twice.
    m_active = true;
    onStart();
    TurorialMng::tutorialStarted();
}

void ATutorial::deactivate()
{
    if (!m_active)
        return;
    m_active = false;
    onStop();
    TurorialMng::tutorialStopped();
}

// The active flag stays as it is, so a tutorial completed while running still gets its onStop and
// lowers the count in deactivate.
void ATutorial::markStarted()
{
    if (m_complete)
        return;
    m_complete = true;
    TurorialMng::getInstance().save();
}

void ATutorial::addLayout(const std::string& layout)
{
    if (layout.empty() || hasLayout(layout))
        return;
    m_layouts.push_back(layout);
}

bool ATutorial::hasLayout(const std::string& layout) const
{
    return std::find(m_layouts.begin(), m_layouts.end(), layout) != m_layouts.end();
}
