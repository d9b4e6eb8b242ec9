/*
 * Gives senders and listeners one spelling for each event name they share. The bus finds listeners
 * by the text, not by the constant, and compares it exactly, with case and without prefixes or
 * wildcards. A text that differs between sender and listener raises no error: the dispatch just
 * finds no one and returns false. Events loaded from XML take their name from an "id" attribute,
 * so a text changed here must be changed in such data too, where the compiler cannot help. The
 * constants are plain character arrays ready at compile time, so they can be used during static
 * initialisation.
 */
#pragma once

// The shared event names. Names beginning with "e_" are defined by their senders.

// Application and platform
inline constexpr char kEventApplicationLaunch[] = "event_application_launch";
// Exit, return and close are three separate keys. Consuming one has no effect on the others, and a
// listener that needs all three subscribes to each.
inline constexpr char kEventApplicationExit[] = "event_application_exit";
inline constexpr char kEventApplicationReturn[] = "event_application_return";
inline constexpr char kEventApplicationClose[] = "event_application_close";
inline constexpr char kEventApplicationProgressLoading[] = "event_application_progress_loading";
inline constexpr char kEventScreenResized[] = "event_screen_resized";
// The word "event" stands at the end of this text and the next, so a search of the verbose event
// trace for names starting with "event_" misses both.
inline constexpr char kSystemAspectChangingEvent[] = "system_aspect_changing_event";
inline constexpr char kSystemAspectChangedEvent[] = "system_aspect_changed_event";
inline constexpr char kEventFullscreenChanged[] = "event_fullscreen_changed";
inline constexpr char kEventConfigFileUpdate[] = "event_config_file_update";
inline constexpr char kEventChangeLanguage[] = "event_change_language";
inline constexpr char kEventKidsSafeToggle[] = "event_kids_safe_toggle";
// A good's amount changed: sender the good, parameter its name.
inline constexpr char kEventCommodityChanged[] = "commodity_cgf_changed";
// The trace prints the text and not the constant's name, so look for "event_change_options_ads" in
// a log rather than for the identifier.
inline constexpr char kEventChangeOptionsAds[] = "event_change_options_ads";
inline constexpr char kEventRemoteNotificationTokenChanged[] = "event_remote_notification_token_changed";
inline constexpr char kEventVideoPlaybackStarted[] = "event_video_playback_started";
inline constexpr char kEventVideoPlaybackClosed[] = "event_video_playback_closed";
inline constexpr char kEventVideoPlaybackEnded[] = "event_video_playback_ended";
inline constexpr char kEventSaveReplaced[] = "event_save_replaced";
// The ending of the name does not set the parameter's kind; the pointer type the sender passes
// does. A char pointer travels as CText and a std::string pointer as Text, and
// paramAs<std::string> on a CText event returns null and logs the mismatch.
inline constexpr char kEventCommonSendStatCstring[] = "event_common_send_stat_cstring";

// Screens and layouts
inline constexpr char kEventLayoutWillChange[] = "event_layout_will_change";
// A listener that consumes the "will change" event does not hold back this one, because each
// dispatch walks the list of its own name. The bus sets no order between the two either; that
// rests with the sender.
inline constexpr char kEventLayoutDidChange[] = "event_layout_did_change";
inline constexpr char kEventWidgetDidChange[] = "event_widget_did_change";
inline constexpr char kEventGroupLayoutChanged[] = "event_group_layout_changed";
inline constexpr char kEventUpdateButtons[] = "event_update_buttons";
inline constexpr char kEventPlayMenuLeftPageLoaded[] = "event_play_menu_left_page_loaded";
inline constexpr char kEventMaingamemenuWillappear[] = "event_maingamemenu_willappear";
inline constexpr char kEventMainMenuDidappear[] = "event_main_menu_didappear";
inline constexpr char kEventScrollviewContentChanged[] = "event_scrollview_content_changed";
inline constexpr char kEventUpdateStatusbar[] = "event_update_statusbar";
inline constexpr char kEventStatusbarItemFlash[] = "event_statusbar_item_flash";
inline constexpr char kEventReturnToGameFromReaction[] = "event_return_to_game_from_reaction";
inline constexpr char kEventInReactionResult[] = "event_in_reaction_result";

// Elements and reactions
inline constexpr char kEventElementSelected[] = "event_element_selected";
inline constexpr char kEventElementDown[] = "event_element_down";
inline constexpr char kEventElementDrag[] = "event_element_drag";
inline constexpr char kEventElementUp[] = "event_element_up";
inline constexpr char kEventElementSlot[] = "event_element_slot";
// The previous name is the beginning of this one, but lookup takes whole names: a listener of
// "event_element_slot" is not called for "event_element_slot_dragged".
inline constexpr char kEventElementSlotDragged[] = "event_element_slot_dragged";
inline constexpr char kEventElementReaction[] = "event_element_reaction";
inline constexpr char kEventElementOpened[] = "event_element_opened";
inline constexpr char kEventElementDiscovered[] = "event_element_discovered";
// Kept apart from "event_element_discovered": sending one does not send the other, so code that
// must react to both needs both subscriptions.
inline constexpr char kEventElementAbsolutelyNewDiscovered[] = "event_element_absolutely_new_discovered";
inline constexpr char kEventElementReactionFailed[] = "event_element_reaction_failed";

// Episodes, teasers and tutorials
inline constexpr char kEventPlayClick[] = "event_play_click";
// The digit has an underscore on each side in the text, though not in the constant's name; an XML
// "id" must read "event_episode_1_click" to reach the same listeners.
inline constexpr char kEventEpisode1Click[] = "event_episode_1_click";
inline constexpr char kEventPlayEpisode[] = "event_play_episode";
inline constexpr char kEventQuestOpen[] = "event_quest_open";
inline constexpr char kEventPuzzleOpen[] = "event_puzzle_open";
inline constexpr char kEventPuzzleUndoUse[] = "event_puzzle_undo_use";
inline constexpr char kEventPlayInPlanet[] = "event_play_in_planet";
inline constexpr char kEventGameComplete[] = "event_game_complete";
inline constexpr char kEventGameReset[] = "event_game_reset";
inline constexpr char kEventStepNextEpisode[] = "event_step_next_episode";
// This text has no "event_" in front, and a listener subscribed to "event_promote_game" would sit
// in a different list.
inline constexpr char kPromoteGame[] = "promote_game";
inline constexpr char kEventReportScore[] = "event_report_score";
inline constexpr char kEventTeaserShown[] = "event_teaser_shown";
inline constexpr char kEventTeaserSkip[] = "event_teaser_skip";
inline constexpr char kEventTeaserWatchTime[] = "event_teaser_watch_time";
inline constexpr char kEventTutorialComplete[] = "event_tutorial_complete";

// Hints
inline constexpr char kEventOpenHintDialog[] = "event_open_hint_dialog";
inline constexpr char kEventHintUse[] = "event_hint_use";
inline constexpr char kEventKillHintDialog[] = "event_kill_hint_dialog";
inline constexpr char kEventAdHintClicked[] = "event_ad_hint_clicked";
inline constexpr char kEventAdHintReturn[] = "event_ad_hint_return";

// Achievements and artifacts
inline constexpr char kEventAchievement[] = "event_achievement";
inline constexpr char kEventCheckAchievement[] = "event_check_achievement";
inline constexpr char kEventAchievementAnimationEnd[] = "event_achievement_animation_end";
inline constexpr char kEventArtifactListOpen[] = "event_artifact_list_open";
inline constexpr char kEventArtifactAddHint[] = "event_artifact_add_hint";
inline constexpr char kEventArtifactCreation[] = "event_artifact_creation";
inline constexpr char kEventArtifactCreationAttempt[] = "event_artifact_creation_attempt";
inline constexpr char kEventArtifactAttemptChange[] = "event_artifact_attempt_change";
inline constexpr char kEventArtifactUseHint[] = "event_artifact_use_hint";
inline constexpr char kEventArtifactNeedBuyHint[] = "event_artifact_need_buy_hint";
// Begins with "e_" like the names senders define for themselves, but is shared from here, so use
// the constant instead of writing the text again.
inline constexpr char kEArtShowShareDlg[] = "e_art_show_share_dlg";

// Goods, light and bonuses
inline constexpr char kBlinkMana[] = "blink_mana";
inline constexpr char kManaSubtracted[] = "mana_subtracted";
inline constexpr char kUpdateManaWidget[] = "update_mana_widget";
inline constexpr char kEventManaRewardReceived[] = "event_mana_reward_received";
inline constexpr char kEventManaBonusReceived[] = "event_mana_bonus_received";
inline constexpr char kEventManaDepleted[] = "event_mana_depleted";
inline constexpr char kPentagramPowerChanged[] = "pentagram_power_changed";
// Only the ending "_d" separates this key from the one before it; the two have separate listener
// lists.
inline constexpr char kPentagramPowerChangedD[] = "pentagram_power_changed_d";
inline constexpr char kEventMessageboxPentagramOpen[] = "event_messagebox_pentagram_open";
inline constexpr char kEventDailyBonusReceive[] = "event_daily_bonus_receive";
inline constexpr char kEventFortuneSpin[] = "event_fortune_spin";
inline constexpr char kEventFortuneAction[] = "event_fortune_action";
inline constexpr char kEventDigitalStar[] = "event_digital_star";
inline constexpr char kEventNeedFactor[] = "event_need_factor";

// Shop and purchases
inline constexpr char kEventShopOpen[] = "event_shop_open";
inline constexpr char kEventShopItemClick[] = "event_shop_item_click";
inline constexpr char kEventShopItemBuy[] = "event_shop_item_buy";
// A separate key from "event_shop_item_buy", so a listener that consumes that event does not keep
// this one from its own listeners.
inline constexpr char kEventShopItemBuyStatistic[] = "event_shop_item_buy_statistic";
inline constexpr char kEventShopItemSold[] = "event_shop_item_sold";
inline constexpr char kEventShopItemAnim[] = "event_shop_item_anim";
inline constexpr char kEventBankOpen[] = "event_bank_open";
inline constexpr char kEventInappClick[] = "event_inapp_click";
inline constexpr char kEventInappBought[] = "event_inapp_bought";
inline constexpr char kEventInappOfferClick[] = "event_inapp_offer_click";
inline constexpr char kEventInappConfigChange[] = "event_inapp_config_change";
// Another text without the "event_" prefix; the constant's name follows the text and has no
// "Event" in it either.
inline constexpr char kNoAdsBought[] = "no_ads_bought";
inline constexpr char kEventInappError[] = "event_inapp_error";
inline constexpr char kEventInappGiven[] = "event_inapp_given";
inline constexpr char kEventInappBuy[] = "event_inapp_buy";

// Ads, offers and promotion
inline constexpr char kEventAdsActionStatic[] = "event_ads_action_static";
inline constexpr char kEventAdAction[] = "event_ad_action";
inline constexpr char kEventLastAdShow[] = "event_last_ad_show";
inline constexpr char kEventForceCheckBonus[] = "event_force_check_bonus";
inline constexpr char kEventAdVideoEnd[] = "event_ad_video_end";
inline constexpr char kEventAdBonus[] = "event_ad_bonus";
inline constexpr char kEventAdBonusReturn[] = "event_ad_bonus_return";
inline constexpr char kEventAdGlowClicked[] = "event_ad_glow_clicked";
inline constexpr char kEventAdGlowReturn[] = "event_ad_glow_return";
inline constexpr char kEventAdChestClicked[] = "event_ad_chest_clicked";
inline constexpr char kEventAdChestResultOk[] = "event_ad_chest_result_ok";
// The outcome is told by the name, not by a flag, so a listener that waits for the chest's result
// must subscribe to both the ok and the fail name.
inline constexpr char kEventAdChestResultFail[] = "event_ad_chest_result_fail";
inline constexpr char kEventAdShowDebug[] = "event_ad_show_debug";
// Upper case is part of this key and the next: "event_ad_presence_request" would be another event.
// Since the answer comes within the request's own dispatch, the asker has to listen for the
// response before it sends the request; subscribing afterwards is too late.
inline constexpr char kEventAdPresenceRequest[] = "EVENT_AD_PRESENCE_REQUEST";
inline constexpr char kEventAdPresenceResponse[] = "EVENT_AD_PRESENCE_RESPONSE";
inline constexpr char kEventAdsButtonPress[] = "event_ads_button_press";
inline constexpr char kEventAdsButtonCallback[] = "event_ads_button_callback";
// The letters "instread" belong to the key. Senders, listeners and any XML "id" have to carry
// exactly this text, so altering it in one place cuts the link between them.
inline constexpr char kEventAdsInstreadOfInapp[] = "event_ads_instread_of_inapp";
inline constexpr char kEventAdManaCost[] = "event_ad_mana_cost";
// This text and the next start with the part of the game they concern instead of "event_", and
// match only in that form.
inline constexpr char kShopTapjoyButton[] = "shop_tapjoy_button";
inline constexpr char kBonusscrolllistEmpty[] = "bonusscrolllist_empty";
inline constexpr char kEventShopBonusUpdateButtons[] = "event_shop_bonus_update_buttons";
inline constexpr char kEventBannerClick[] = "event_banner_click";
inline constexpr char kEventUniverseBannerClick[] = "event_universe_banner_click";
inline constexpr char kEventOpenUniverse[] = "event_open_universe";
inline constexpr char kEventOpenGameUniverse[] = "event_open_game_universe";
inline constexpr char kEventVimbleUniverseClick[] = "event_vimble_universe_click";

// Links, social networks and Game Center
inline constexpr char kEventFullMarketLinkClicked[] = "event_full_market_link_clicked";
inline constexpr char kEventFacebookClick[] = "event_facebook_click";
inline constexpr char kEventTwitterClick[] = "event_twitter_click";
inline constexpr char kEventGoogleplusClick[] = "event_googleplus_click";
inline constexpr char kEventReviewClick[] = "event_review_click";
inline constexpr char kEventWikipediaClick[] = "event_wikipedia_click";
inline constexpr char kEventEncyclopediaOpen[] = "event_encyclopedia_open";
inline constexpr char kEventSocialNetConnectionSuccess[] = "event_social_net_connection_success";
// Success and failure are separate names here as well, for the connection and for the received id,
// so handling one outcome leaves the other unheard.
inline constexpr char kEventSocialNetConnectionFail[] = "event_social_net_connection_fail";
inline constexpr char kEventSocialNetIdReceivedFail[] = "event_social_net_id_received_fail";
inline constexpr char kEventSocialNetDisconnect[] = "event_social_net_disconnect";
inline constexpr char kEventSocialNetIdReceivedSuccess[] = "event_social_net_id_received_success";
inline constexpr char kEventStatSocialNetConnected[] = "event_stat_social_net_connected";
inline constexpr char kEventGamecenterConnect[] = "event_gamecenter_connect";
inline constexpr char kEventGamecenterOpen[] = "event_gamecenter_open";
inline constexpr char kEventGamecenterLeaderboardOpen[] = "event_gamecenter_leaderboard_open";
inline constexpr char kEventGamecenterReportScore[] = "event_gamecenter_report_score";
