// The save file of a game: where it lives, its version probe, and the entry points that
// write and read its content.

#include "game/Game.h"

#include "core/Application.h"
#include "core/Device.h"
#include "core/OfUtils.h"
#include "game/LogicEpisode.h"

#include <tinyxml.h>

std::string Game::getSavePath() const
{
    const std::string name = m_episode != nullptr ? m_episode->getSaveName() : std::string();
    Application* application = Application::instance();
    return application != nullptr ? application->documentsPath(name) : name;
}

int Game::getSaveVersion()
{
    if (m_saveVersion >= 0)
        return m_saveVersion;
    m_saveVersion = 2;
    std::string text;
    if (!readSaveFile(text))
        return m_saveVersion;
    TiXmlDocument document;
    document.Parse(text.c_str());
    // A file that does not parse holds no version; the game keeps the current one.
    if (document.Error()) {
        ofLog(OF_ERROR, "Save file %s is not valid XML (%s, row %d); its version is taken as 2.",
              getSavePath().c_str(), document.ErrorDesc(), document.ErrorRow());
        return m_saveVersion;
    }
    const TiXmlElement* root = document.RootElement();
    if (root != nullptr && root->ValueStr() == "Save") {
        int version = 0;
        m_saveVersion = root->QueryIntAttribute("save_version", &version) == TIXML_SUCCESS ? version : 0;
    }
    return m_saveVersion;
}

// The content of the save file is written and read by the save-file code of the game
// model; until it is in place a game keeps its state in memory only.
void Game::save()
{
}

void Game::loadXml(const std::string& text)
{
}

void Game::convertSave()
{
}
