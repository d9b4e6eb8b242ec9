#pragma once

#include <map>
#include <string>
#include <vector>

class AppFrame;
class AppMessageBoxes;
class Application;
class Game;
class GameFlow;

// The application's command vocabulary: what a button, action or script that names no
// handler asks for (Application::processCommand). Screens and their history, episodes,
// message boxes, purchases, links, sharing, queued messages, music and a few flags of the
// configuration. Services this host does not have are asked through their interfaces,
// which log that they are not available; no command pretends they answered. Main thread.
class AppCommands {
public:
    using Params = std::vector<std::string>;

    AppCommands(Application& application, AppFrame& frame, AppMessageBoxes& boxes);
    AppCommands(const AppCommands&) = delete;
    AppCommands& operator=(const AppCommands&) = delete;

    // True only for the commands that answer true; a name outside the vocabulary (names
    // are exact) does nothing and answers false.
    bool process(const std::string& command, const Params& params);
    // Every command name of the vocabulary, in byte order.
    std::vector<std::string> names() const;

private:
    using Handler = bool (AppCommands::*)(const Params&);

    // Screens.
    bool layout(const Params& params);
    bool backToLayout(const Params& params);
    bool layoutPopTo(const Params& params);
    bool preload(const Params& params);
    bool gotoLayout(const Params& params);
    bool showBank(const Params& params);
    bool showGameProgress(const Params& params);
    // Episodes.
    bool selectEpisode(const Params& params);
    bool playEpisode(const Params& params);
    bool gameLayout(const Params& params);
    bool resetEpisode(const Params& params);
    bool pixelPlay(const Params& params);
    bool mainMenuPlay(const Params& params);
    // Message boxes and leaving.
    bool msgBox(const Params& params);
    // A text with the single button "DISMISS".
    bool msgBoxUpgrade(const Params& params);
    bool exitQuestion(const Params& params);
    bool forceExit(const Params& params);
    // Store.
    bool buyEnergy(const Params& params);
    bool buyEnergy2(const Params& params);
    bool restoreInapps(const Params& params);
    bool noAdd(const Params& params);
    // Links, sharing, statistics.
    bool url(const Params& params);
    bool gotoAllGames(const Params& params);
    bool invite(const Params& params);
    bool socialConnect(const Params& params);
    bool rateGame(const Params& params);
    bool sendBannerStat(const Params& params);
    bool sendUniverseBannerStat(const Params& params);
    // Messages, flags, sound, notifications.
    bool addMessage(const Params& params);
    bool clearMessage(const Params& params);
    bool introShowed(const Params& params);
    bool musicSetPlayList(const Params& params);
    bool setupRemoteNotifications(const Params& params);
    bool showPromoBox(const Params& params);

    GameFlow* flow() const;
    Game* startGameIfOpenable() const;
    // The binding of the command with the empty handler name, through the registry.
    static void dispatch(const std::string& command, const Params& params);

    Application& m_application;
    AppFrame& m_frame;
    AppMessageBoxes& m_boxes;
    std::map<std::string, Handler> m_handlers;
};

// The substitution of "invite.html": each "{...}" is replaced by what the resolver makes of
// the text between the braces, and the search goes on after the inserted text, so a value
// that holds braces is never read again. A "{" without a "}" ends the substitution (false);
// the text keeps what was replaced up to there.
template <class Resolve> bool substituteBraces(std::string& text, Resolve&& resolve)
{
    std::string::size_type position = 0;
    while ((position = text.find('{', position)) != std::string::npos) {
        const std::string::size_type close = text.find('}', position + 1);
        if (close == std::string::npos)
            return false;
        const std::string value = resolve(text.substr(position + 1, close - position - 1));
        text.replace(position, close - position + 1, value);
        position += value.size();
    }
    return true;
}
