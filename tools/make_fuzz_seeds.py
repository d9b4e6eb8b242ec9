#!/usr/bin/env python3
"""Writes the fuzzers' seeds into fuzz/corpus/<fuzzer>/: files of our own content and hostile
cases (stray end tags, deep nesting inside comments and processing instructions, self-includes,
huge counts, numbers that are no numbers). Seeds already in a folder are kept; a seed written
here starts with "content_" or "hostile_". Run it again after the content changed."""

import glob
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CORPUS = os.path.join(ROOT, "fuzz", "corpus")
RES = os.path.join(ROOT, "resources")
LAND = "aspect/1024x768"
PORT = "aspect/768x1024"
PIX = "resolution/1024x768"
MAX_SEED = 60000  # below the run's -max_len
# The saves' readers also get deep texts past the run's default -max_len (64 KiB): a save
# written by an attacker or a broken disk is not bounded by what the game writes.
# tools/run-fuzzers.sh raises a fuzzer's -max_len to its largest seed.
MAX_DEEP_SEED = 96 * 1024
SAVE_READERS = ("save", "opened_elements", "tutorials_save", "notifications_save", "purchases", "auto_offers",
                "auto_action", "statistics", "download_queue", "promo_playlist", "planet_save", "mission_save",
                "artifacts_save", "achievements_save")

# Content files per fuzzer, as globs under resources/.
CONTENT = {
    "save": [],
    "episode": ["data/episodes/*[!s].xml"],
    "elements": ["data/episodes/*_elements.xml"],
    "reactions_csv": ["data/episodes/*_reactions.csv"],
    "reactions_xml": ["data/episodes/*_reactions.xml"],
    "packages": ["data/vimble_yorn.xml"],
    "config": ["data/config.txt"],
    "server_config": ["data/config.txt"],
    "ads_texts": [],
    "json": ["data/*.json", "mascot/*.json"],
    "csv": ["data/episodes/*_reactions.csv", "localization/EN/*.csv"],
    "layout": [LAND + "/layouts/screens/*.xml", LAND + "/layouts/statusbar/*.xml", LAND + "/layouts/samples/*.xml",
               PORT + "/layouts/screens/*.xml", LAND + "/message_box/*.xml", LAND + "/layouts.xml",
               LAND + "/layouts/minigames/*.xml", PORT + "/layouts/minigames/*.xml",
               LAND + "/layouts/shop/*money*.xml"],
    "play_layout": [LAND + "/interface/*.xml", LAND + "/layouts/episodes/*.xml", PORT + "/interface/*.xml"],
    "pictures": [LAND + "/layouts/widgets/*.xml"],
    "action": [LAND + "/tutorial/*.xml"],
    "keyframes": [LAND + "/layouts/play_menu/*.xml"],
    "particle_effect": [PIX + "/particles/*.ps"],
    "skeleton": ["mascot/*.json"],
    "atlas": ["mascot/*.atlas", PIX + "/mascot/*.atlas"],
    "credits": [LAND + "/credits/*.xml"],
    "element_atlas": [PIX + "/elements/*.xml"],
    "teaser_script": [LAND + "/layouts/teaser/*.xml"],
    "daily_plan": [],
    "shop_bonus": [],
    "notifications_save": [],
    "achievements_save": [],
    "purchases": [],
    "auto_offers": ["data/auto_offers_presets.xml"],
    "auto_action": [],
    "action_table": [],
    "text_layout": [],
    "price_text": [],
    "reward_answer": [],
    "push_payload": [],
    "twitter_follow": [],
    "graph_answers": [],
    "statistics": [],
    "featured": ["featured/feature.xml"],
    "download_queue": [],
    "download_headers": [],
    "planet_file": [PIX + "/planet/planet.xml"],
    "planet_save": [],
    "mission_save": [],
    "matchtrix_save": [],
    "artifacts_save": [],
    "promo_playlist": [],
}


# The root element of each XML reader's files.
ROOTS = {"save": "Save", "episode": "Episode", "elements": "Elements", "reactions_xml": "Reactions",
         "packages": "Game", "opened_elements": "OpenedElements", "daily_plan": "DailyBonusPlan",
         "tutorials_save": "Tutorials", "notifications_save": "Notifications", "credits": "Credits",
         "purchases": "Purchases", "auto_offers": "AutoOffers", "auto_action": "Actions",
         "element_atlas": "Elements", "teaser_script": "Teaser", "swf_anim": "Anim",
         "particle_effect": "Effect", "action": "ActionGroup", "statistics": "Queue",
         "download_queue": "DownloadQueue", "promo_playlist": "FullscreenPromoPlaylist",
         "planet_file": "Layer", "planet_save": "Planet", "mission_save": "Planet",
         "artifacts_save": "Artifacts", "achievements_save": "Achievements"}


def deep(tag, levels, inner=""):
    return "<%s>" % tag * levels + inner + "</%s>" % tag * levels


def xml_hostile(root):
    """The hostile texts of every XML reader, wrapped where it helps in the reader's root."""
    return {
        "stray_end_tags": "</x>" * 1500 + deep("a", 1500),
        "stray_end_tags_in_root": "<%s>" % root + "</x>" * 1000 + deep("b", 1000) + "</%s>" % root,
        "deep": "<%s>" % root + deep("a", 1000) + "</%s>" % root,
        "deep_in_comment": "<%s><!--%s--></%s>" % (root, "<a>" * 1000, root),
        "deep_after_comment": "<!--</a></a>-->" + deep("a", 1000),
        "deep_in_pi": "<?pi %s?>" % ("</a>" * 1500) + deep("a", 1500),
        "deep_in_cdata": "<%s><![CDATA[%s]]>%s</%s>" % (root, "</a>" * 1500, deep("c", 1500), root),
        "deep_in_attribute": "<%s v=\"%s\">%s</%s>" % (root, "</a>" * 1500, deep("c", 1500), root),
        "declaration_then_deep": "<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY a \"b\">]>" + deep("a", 2000),
        "bad_numbers": "<%s count=\"1000000000\" n=\"-5\" x=\"nan\" y=\"inf\" z=\"1x\" w=\"1e30\" v=\"3e9\"/>" % root,
        "truncated": "<%s><a b=\"1\"><c>" % root,
        "utf16": "\xff\xfe<\x00a\x00/\x00>\x00",
    }


def deep_past_64k(root):
    """Nesting well past the XML nesting limit, in texts longer than 64 KiB."""
    return {
        "deep_past_64k": "<%s>" % root + deep("a", 12000) + "</%s>" % root,
        "deep_past_64k_unclosed": "<%s>" % root + "<a>" * 25000,
        "stray_end_tags_past_64k": "</x>" * 8000 + "<%s>" % root + "<a>" * 12000,
    }


def hostile(name):
    if name in ("save", "episode", "elements", "reactions_xml", "packages", "opened_elements", "daily_plan",
                "tutorials_save", "notifications_save", "credits", "element_atlas", "teaser_script", "swf_anim",
                "purchases", "auto_offers", "auto_action", "pictures", "play_layout", "keyframes", "action", "particle_effect", "layout",
                "statistics", "planet_file", "planet_save", "mission_save", "artifacts_save", "achievements_save",
                "download_queue", "promo_playlist"):
        cases = xml_hostile(ROOTS.get(name, "Widget"))
        if name == "layout" or name == "play_layout" or name == "pictures" or name == "keyframes":
            for spelling in ("loop.xml", "./loop.xml", "././loop.xml", "layouts/../loop.xml", "LOOP.xml",
                             "/loop.xml", "fuzz.xml", "./fuzz.xml"):
                key = "self_include_" + spelling.replace("/", "_").replace(".", "_")
                cases[key] = "<Widget><Widget template=\"%s\"/><Widget template=\"%s\"/></Widget>" % (spelling,
                                                                                                    spelling)
            cases["gallery_stars"] = ("<Widget><MainMenuGallery name=\"g\" width=\"400\" height=\"200\" "
                                      "base_dist=\"100\" stars=\"2000000000\"><Widget name=\"e\"/></MainMenuGallery>"
                                      "</Widget>")
            cases["huge_line_height"] = ("<Widget><Text name=\"t\" width=\"1\" height=\"10\" line_height=\"1048576\" "
                                         "text=\"%s\"/></Widget>" % ("a" * 3000))
            cases["bad_action_numbers"] = ("<Widget><Widget name=\"w\"><Actions><ActionChain><EfxMove duration=\"nan\" "
                                           "to_x=\"inf\"/><EfxWait duration=\"nan\"/><EfxSendEvent event=\"e\">{\"cmd\":"
                                           "</EfxSendEvent></ActionChain></Actions></Widget></Widget>")
        if name == "particle_effect":
            emitter = ("<ParticleEmitter><GeneralSettings maxParticles=\"4000000\" numGenerateParticle=\"4000000\" "
                       "timeForGenerate=\"0\" minLifeTime=\"100\" maxLifeTime=\"100\"/><VisualParams posX=\"nan\" "
                       "startSize0=\"inf\"/><MovingAandDynamic startSpeed0=\"1x\"/><GravityAndPhisic>"
                       "<collisionList size=\"2000000000\"><line size=\"2000000000\"><p x=\"1e39\" y=\"-1e39\"/>"
                       "</line></collisionList></GravityAndPhisic></ParticleEmitter>")
            cases["flood"] = "<Effect>" + emitter * 60 + "</Effect>"
        if name == "action":
            cases["nan_values"] = ("<ActionChain><EfxMove duration=\"1\" to_x=\"nan\" to_y=\"-inf\"/>"
                                   "<EfxWait duration=\"nan\"/><EfxSendEvent event=\"e\" delay=\"inf\"/>"
                                   "<EfxSendEvent event=\"e\">{\"cmd\":</EfxSendEvent></ActionChain>")
        if name == "download_queue":
            element = ("<QueueElement downloadUrlPath=\"http://127.0.0.1/a/\" downloadFileName=\"%s\" "
                       "downloadFileExt=\"png\" savePathRelative=\"%s\" saveFileName=\"%s\" "
                       "bytesLoaded=\"%s\" bytesExpected=\"%s\" />")
            cases["queued"] = "<DownloadQueue>\n\t" + element % ("banner", "promo/", "banner", "1000", "3000") + \
                              "\n\t" + element % ("b", "", "b", "0", "0") + "\n</DownloadQueue>\n"
            cases["escapes"] = "<DownloadQueue>" + element % ("x", "../../", "..", "0", "0") + \
                               element % ("x", "/etc/", "x", "0", "0") + element % ("x", "a//", "x", "0", "0") + \
                               "</DownloadQueue>"
            cases["counts"] = "<DownloadQueue>" + element % ("c", "", "c", "4500000000", "5000000000") + \
                              element % ("d", "", "d", "9", "4") + element % ("e", "", "e", "-1", "x") + \
                              element % ("f", "", "f", "99999999999999999999", "1") + "</DownloadQueue>"
            cases["repeated"] = "<DownloadQueue>" + element % ("r", "", "r", "0", "0") * 3 + "</DownloadQueue>"
        return cases
    if name == "download_headers":
        return {
            "resume": "bytes 1000-2999/3000\n2000",
            "whole": "\n3000",
            "unknown_total": "bytes 0-99/*\n100",
            "unsatisfied": "bytes */3000\n",
            "reversed": "bytes 10-5/20\n6",
            "past_total": "bytes 0-20/20\n21",
            "huge": "bytes 4999999999-5999999999/6000000000\n1000000001",
            "overflow": "bytes 1-2/99999999999999999999\n99999999999999999999",
            "negative": "bytes -5-10/20\n-1",
            "blanks": "  bytes   7-8/9 \r\n 2 \r",
            "other_unit": "items 1-2/3\n2",
            "long_digits": "bytes " + "9" * 3000 + "-1/2\n" + "1" * 3000,
        }
    if name in ("json", "bonus_pack", "partner_offers", "skeleton", "action_table", "shop_bonus"):
        cases = {
            "deep_arrays": "[" * 20000 + "]" * 20000,
            "deep_objects": "{\"a\":" * 8000 + "1" + "}" * 8000,
            "bad_numbers": "{\"a\":nan,\"b\":1e400,\"c\":-5,\"d\":\"1x\",\"e\":3e9}",
            "truncated": "{\"bones\":[{\"name\":\"root\"",
        }
        if name == "skeleton":
            cases["event_int_1e30"] = ("{\"bones\":[{\"name\":\"root\"}],\"events\":{\"hit\":{\"int\":1e30}},"
                                       "\"animations\":{\"a\":{\"events\":[{\"time\":0,\"name\":\"hit\",\"int\":3e9}]}}}")
            cases["draw_order_3e9"] = ("{\"bones\":[{\"name\":\"root\"}],\"slots\":[{\"name\":\"a\",\"bone\":\"root\"},"
                                       "{\"name\":\"b\",\"bone\":\"root\"}],\"animations\":{\"a\":{\"drawOrder\":"
                                       "[{\"time\":0,\"offsets\":[{\"slot\":\"b\",\"offset\":-3e9}]}]}}}")
            bones = ",".join("{\"name\":\"b%d\",\"parent\":\"root\"}" % i for i in range(1200))
            cases["many_bones"] = "{\"bones\":[{\"name\":\"root\"},%s]}" % bones
        if name == "action_table":
            cases["show_in_kinds"] = ("{\"items\":{\"inapp2\":{\"showIn\":\"x\"},\"inapp3\":{\"showIn\":-2147483648},"
                                      "\"hint2\":{\"showIn\":1e30}},\"lastTimeShow\":2147483647}")
            cases["items_not_object"] = "{\"items\":[1,2],\"lastTimeShow\":\"soon\"}"
        if name == "bonus_pack":
            cases["bad_amounts"] = ("{\"name\":\"p\",\"items\":[{\"name\":\"mana\",\"amount\":\"-5\"},"
                                    "{\"name\":\"hint1\",\"amount\":\"1x\"},{\"name\":\"key\",\"amount\":1e30}]}")
        return cases
    if name == "ads_texts":
        return {
            "mediation": "{\"presage\": [\"en\",\"ru\"],\"applovinmax\":[]}",
            "windows": "[[10, 29], [31, 1000], [5], 7, [\"a\", {}]]",
            "chances": "{\"offertoro\":25,\"ironsrc\":\"x\",\"adgem\":1e30,\"fyber\":-5}",
            "custom_bonus": "{\"type\":\"custom\", \"class\":\"bonus_\"}",
            "videoads": ("{\"Promo1\": {\"layout\": \"promo1.xml\", \"files\": [\"promo1.mp4\", 3, \"../../x\"]},"
                         " \"Bad\": {\"files\": {\"a\": 1}}, \"Deep\": {\"layout\": \"/" + "../" * 200 + "\"}}"),
            "many_files": "{\"A\": {\"files\": [" + ",".join(["\"f.mp4\""] * 3000) + "]}}",
            "deep": "[" * 3000,
        }
    if name in ("config", "server_config"):
        return {
            "negative_counts": "initgame_params_mana -5\ninitgame_params_hint1 -1\nmana_for_open_episode -5\n",
            "not_numbers": "initgame_params_mana nan\nserver_pincode_reset inf\nmana_for_open_episode 1x\n",
            "huge": "initgame_params_mana 18446744073709551616\nserver_pincode_reset 99999999999999999999\n",
            "utf16": "\xff\xfei\x00n\x00i\x00t\x00 \x001\x00\n\x00",
            "long_line": "k " + "9" * 5000 + "\n",
            "many_keys": "".join("k%d %d\n" % (i, i) for i in range(500)),
        }
    if name == "atlas":
        regions = "".join("region r%d %d 0 1 1\n" % (i, i % 4000) for i in range(2500))
        return {
            "many_regions": "page a.png 4096 4096\n" + regions,
            "bad_numbers": "page a.png 1e30 -5\nregion r nan 0 1x 3000000000\n",
            "duplicate_regions": "page a.png 64 64\n" + "region r 0 0 1 1\n" * 3,
        }
    if name in ("csv", "reactions_csv"):
        return {
            "unbalanced_quotes": "\"a,b\n" * 3000,
            "long_row": ",".join(["x"] * 20000) + "\n",
            "bad_numbers": "Fire;Water;Steam;nan;-5;1x;3e9\n",
        }
    if name == "fortune_table":
        return {
            "bad_numbers": '{"mana":{"quantity":"x","appear_prob":-5,"choose_prob":2147483647},'
                           '"_JACKPOT_":{"appear_prob":nan,"mana1":1e400,"mana2":-1,"mana3":"a"},'
                           '"hint1":{"quantity":-3,"appear_prob":2147483647,"choose_prob":-2147483648}}\n\n'
                           '{"mana_30":{"counter":1e30},"hint1_4294967293":7,"_JACKPOT__0":{"counter":"3"}}',
            "many_prizes": "{" + ",".join('"p%d":{"appear_prob":%d,"choose_prob":%d}' % (i, i % 3, i)
                                          for i in range(1500)) + "}",
            "bad_counters": '{"_SPIN_":{"appear_prob":1,"choose_prob":1}}\n\n[{"_SPIN__0":{"counter":5}}]',
            "deep": "{" + '"a":{' * 200 + "}" * 201,
        }
    if name == "chest_bonuses":
        return {
            "bad_numbers": "mana nan 5  hint1 1e400 1  key 5 -5  mana 5 1x  mana inf 3e9",
            "many": "mana 1 1 " * 6000,
        }
    if name == "shop_config":
        return {
            "glow_suffix": "2glow:1x",
            "glow_huge": "2glow:999999999999999999999999",
            "glow_nan": "2glow:nan",
            "discounts_bad": "0{\"hint1\":\"nan\",\"light3\":-1e30}",
        }
    if name == "condition":
        return {
            "deep_parentheses": "(" * 20000 + "1" + ")" * 20000,
            "bad_numbers": "$config.level > nan || 1e400 == inf && -5 < 1x",
        }
    if name == "text_layout":
        return {
            "huge_line_height": "\xff\xff\xff\xff" + "a " * 4000,
            "deep_markup": "\x10\x10" + "{{color=ff00ff00}}" * 400 + "x" + "{{/color}}" * 400,
        }
    if name == "save_conversion":
        return {
            "negative_episode": "max_episode -5\nepisode 3000000000\nhas_save_princess 1\npassed_save_princess 1\n"
                                "extra_hints -5\n\0Steam\nMud\n\0\0\0\0\0\0",
            "stray_end_tags_save": "max_episode 1\nepisode 1\n\0\0\0\0\0\0" + "</x>" * 2000 + deep("a", 2000) + "\0",
        }
    if name == "price_text":
        euro = "\u20ac"
        return {
            "deep_prices": "$0.99\n" + deep("Prices", 2000),
            "many_prices": "$0.99\n<Prices>" + "<Price>1.99</Price>" * 3000 + "</Prices>",
            "bad_prices": "1,99 " + euro + "\n<Prices><Price>nan</Price><Price>-1</Price><Price>1e9</Price>"
                          "<Price>99999999999</Price><Price>1.2.3</Price></Prices>",
            "no_number": "free\n<Prices><Price>0.99</Price></Prices>",
            "separators_only": ".,:\n<Prices><Price>:</Price><Price>,</Price></Prices>",
        }
    if name == "opened_elements":
        return xml_hostile("OpenedElements")
    if name == "bejoined_save":
        return {
            "other_version": "version = 1.1;fieldContents = " + "," * 41 + ";",
            "short_field": "version = 1.0;fieldContents = " + "," * 40 + ";",
            "huge_field": "version = 1.0;fieldContents = " + "Fire," * 9000 + ";",
            "bad_numbers": "version = 1.0;level = 1e40;score = nan;tutorial_startup = x;fieldContents = " + "," * 41 + ";",
            "unknown_names": "version = 1.0;openedElements = Ghost,,Fire, ;fieldContents = Ghost,Fire" + "," * 40 + ";",
            "equals_in_values": "version = 1.0;score == 3;openedElements = =;fieldContents = " + "=," * 41 + ";",
        }
    if name == "matchtrix_save":
        head = "version = 1.6;gridWidth = 6;gridHeight = 7;"
        return {
            "old_version_key": "formatVersion = 1.6;gridWidth = 6;gridHeight = 7;level = 2;",
            "other_version": "version = 1.5;gridWidth = 6;gridHeight = 7;",
            "other_size": "version = 1.6;gridWidth = 7;gridHeight = 7;",
            "huge_size": "version = 1.6;gridWidth = 2147483647;gridHeight = 2147483647;",
            "bad_numbers": head + "score = nan;playedTime = inf;scoresAtLevelStart = 1e40;survivalMode = 2;",
            "long_lists": head + "contents = " + "Fire`" * 5000 + ";foundElts = " + "`" * 5000 + ";",
            "unknown_names": head + "contents = Nothing`Fire``Else;flags = 2`x`2`-1;foundElts = Nothing;",
            "no_separators": "version = 1.6 gridWidth = 6 gridHeight = 7",
            "equals_in_values": head + "level = a=b;swapElement = ==;tutorial = startup`` `;",
        }
    if name == "twitter_follow":
        return {
            "followed": '{"relationship":{"target":{"followed_by":true},"source":{"screen_name":"player"}}}',
            "not_followed": '{"relationship":{"target":{"followed_by":false}}}',
            "text_true": '{"relationship":{"target":{"followed_by":"true"}}}',
            "no_target": '{"relationship":{"source":{"followed_by":true}}}',
            "array_root": '[{"relationship":{"target":{"followed_by":true}}}]',
            "deep": '{"relationship":' * 2000 + "1" + "}" * 2000,
            "cut_short": '{"relationship":{"target":{"followed_by":tr',
            "html": "<html><body>Rate limit exceeded</body></html>",
            "address": "https://example.org/vimbleyorn/twitter/",
            "slashes": "/" * 5000,
            "no_slash": "vimbleyorn",
        }
    if name == "graph_answers":
        return {
            "me": '{"id":"10203040","name":"A player"}',
            "me_number": '{"id":10203040}',
            "me_path": '{"id":"../../other"}',
            "me_long": '{"id":"' + "7" * 65 + '"}',
            "exchange": '{"access_token":"EAAB&x=1","token_type":"bearer","expires_in":5183944}',
            "error_2500": '{"error":{"message":"An active access token must be used","type":"OAuthException",'
                          '"code":2500}}',
            "error_text_code": '{"error":{"code":"2500"}}',
            "page": '{"id":"1","username":"vimbleyorn"}',
            "likes": '{"data":[{"id":"1","name":"Vimble Yorn"}],"paging":{}}',
            "likes_empty": '{"data":[]}',
            "deep": '{"error":' * 2000 + "1" + "}" * 2000,
            "cut_short": '{"id":"123',
            "html": "<html><body>Bad gateway</body></html>",
        }
    if name == "push_payload":
        return {
            "bonus_without_message": '{"aps":{"alert":"A gift"},"vimble":{"id":"b","n":"4","p":{"name":"gift",'
                                     '"stat":"x","items":[{"name":"mana","amount":50}]}}}',
            "news_two_buttons": '{"aps":{"alert":"News"},"vimble":{"id":"n","number":"7","p":{"m":"NEWS_SHOP_",'
                                '"b":"NEWS_BUTTON_OPEN","a":"show_bank","p":["crossfade"]}}}',
            "news_command_off_the_list": '{"aps":{"alert":"x"},"vimble":{"id":"news","n":"8",'
                                         '"params":{"message":"NEWS_","a":"reset","p":"all"}}}',
            "reminder": '{"aps":{"alert":"Come back"},"vimble":{"id":"r","number":"9"}}',
            "unknown_kind": '{"aps":{"alert":"x"},"vimble":{"id":"zz","n":"1","p":{}}}',
            "message_not_text": '{"aps":{"alert":"x"},"vimble":{"id":"b","p":{"message":{"a":[1,2]}}}}',
            "params_not_object": '{"aps":{"alert":"x"},"vimble":{"id":"n","p":[1,"m"]}}',
            "number_past_the_top": '{"vimble":{"id":"r","number":"18446744073709551616"}}',
            "number_negative": '{"vimble":{"id":"r","n":-3}}',
            "alert_object": '{"aps":{"alert":{"body":"x"}},"vimble":{"id":"b","p":{}}}',
            "deep": '{"vimble":{"id":"n","p":' + '{"m":' * 2000 + '"x"' + "}" * 2000 + "}}",
            "cut_short": '{"aps":{"alert":"x"},"vimble":{"id":"b","p":{"mess',
            "not_json": "vimble id b",
        }
    if name == "reward_answer":
        return {
            "grant": "150",
            "blanks_around": " 150\r\n",
            "plus": "+7",
            "letters_after": "12x",
            "negative": "-1",
            "top": "18446744073709551615",
            "past_the_top": "18446744073709551616",
            "not_finite": "nan",
            "exponent": "1e3",
            "hexadecimal": "0x10",
            "blank_inside": "1 50",
            "long_digits": "9" * 5000,
            "zeros": "0" * 5000 + "1",
            "utf16": "\xff\xfe1\x005\x000\x00",
        }
    return {}


def write(folder, name, data, limit=65536):
    path = os.path.join(folder, name)
    mode = "wb"
    if isinstance(data, str):
        data = data.encode("latin-1") if all(ord(c) < 256 for c in data) else data.encode("utf-8")
    with open(path, mode) as out:
        assert len(data) <= limit, name
        out.write(data)


# Text that is not UTF-8 (a raw byte, or a character reference to one) loaded and was written back
# as it came: the written file was not UTF-8, and a byte could take the quote after it. Stored files
# of each document (and of the cache folder's two lists) that hold such text.
NOT_UTF8_SEEDS = {
    "purchases": [
        ("hostile_unquoted_name_not_utf8.xml",
         b"<Purchases>\n\t<Purchase name=s.ion\xc5 receipt=\"R1\" status=\"1\" />\n"
         b"\t<Purchase name=\"mana200\" receipt=\"R2\" status=\"4\" />\n</Purchases>\n"),
        ("hostile_reference_not_utf8.xml",
         "<Purchases><Purchase name=\"mana450\" receipt=\"a&#xD800;\" status=\"1\"/>"
         "<Purchase name=\"m&#xE9;\" receipt=\"R&#x110000;\" status=\"2\"/></Purchases>"),
    ],
    "auto_offers": [
        ("hostile_unquoted_id_not_utf8.xml",
         b"<AutoOffers>\n\t<Offer id=s.ion\xc5 timeStart=\"1700000000\" timeEnd=\"1700086400\" />\n"
         b"</AutoOffers>\n"),
        ("hostile_reference_not_utf8.xml",
         "<AutoOffers><Offer id=\"a&#xD800;\" timeStart=\"1\" timeEnd=\"2\"/></AutoOffers>"),
    ],
    "auto_action": [
        ("hostile_unquoted_id_not_utf8.xml",
         b"<Actions>\n\t<Action id=s.ion\xc5 infoID=\"inapp2\">\n\t\t<StartTime>1700000000</StartTime>\n"
         b"\t\t<Bonus>{\"name\":\"mana450_auto\xc3\"}</Bonus>\n\t</Action>\n</Actions>\n"),
        ("hostile_reference_not_utf8.xml",
         "<Actions><Action id=\"a\" infoID=\"b&#xDFFF;\"><StartTime>1</StartTime><Bonus /></Action></Actions>"),
    ],
    "daily_plan": [
        ("hostile_unquoted_id_not_utf8.xml",
         b"<DailyBonusPlan>\n\t<Bonus id=\"a\" />\n\t<Bonus id=s.ion\xc5 />\n\t<Bonus id=\"b\" />\n"
         b"</DailyBonusPlan>\n"),
        ("hostile_reference_not_utf8.xml",
         "<DailyBonusPlan><Bonus id=\"a\"/><Bonus id=\"&#xD800;\"/></DailyBonusPlan>"),
    ],
    "opened_elements": [
        ("hostile_name_not_utf8.xml",
         b"<Elements>\n\t<Element count=\"1\" discovered=\"1\" name=s.ion\xc5 tags=\"\">\n"
         b"\t\t<Group>Weather\xc3</Group>\n\t</Element>\n</Elements>\n====\n"
         b"<Quests>\n\t<Elements name=\"quest_1\xff\">\n\t\t<Element count=\"1\" name=\"Steam\" />\n"
         b"\t</Elements>\n</Quests>\n"),
        ("hostile_reference_not_utf8.xml",
         "<Elements><Element count=\"1\" name=\"Steam&#xD800;\"/></Elements>\n====\n"
         "<Quests><Elements name=\"q&#xE9;\"><Element name=\"Wine\"/></Elements></Quests>"),
    ],
    "featured": [
        ("hostile_unquoted_id_not_utf8.xml",
         b"<banner url=\"https://x/y\" image=\"a.png\" id=s.ion\xc5 target=\"\" reward=\"0\" click=\"12\"/>\n"
         b"<banner url=\"u\" image=\"b.png\" id=\"ok\" target=\"\" reward=\"1\" click=\"0\"/>\n"),
        ("hostile_reference_not_utf8.xml",
         "<banner url=\"&#x110000;\" image=\"a.png\" id=\"a&#xD800;\" click=\"7\"/>\n"
         "<banner image=\"b.png\" id=\"m&#xE9;\" target=\"&#xDFFF;\"/>\n"),
    ],
    "promo_playlist": [
        ("hostile_unquoted_attribute_not_utf8.xml",
         b"<FullscreenPromoPlaylist>\n\t<PromoItem id=\"2\" verticalPriority=\"2\" horizontalPriority=\"3\" />\n"
         b"\t<PromoItem id=\"1\" verticalPriority=\"2\" horizontalPriority=\"1\" tag=s.ion\xc5 />\n"
         b"</FullscreenPromoPlaylist>\n"),
        ("hostile_reference_not_utf8.xml",
         "<FullscreenPromoPlaylist><PromoItem id=\"2\" verticalPriority=\"2\" horizontalPriority=\"3\" "
         "tag=\"a&#xD800;\"/><PromoItem id=\"1\" verticalPriority=\"2\" horizontalPriority=\"1\"/>"
         "</FullscreenPromoPlaylist>"),
    ],
}


def main():
    names = sorted(os.listdir(CORPUS))
    for extra in ("ads_texts", "server_config", "notifications_save", "purchases", "auto_offers", "auto_action", "price_text",
                  "reward_answer", "statistics", "planet_file", "planet_save", "mission_save", "matchtrix_save",
                  "action_table", "bejoined_save", "artifacts_save", "achievements_save", "twitter_follow",
                  "graph_answers", "shop_bonus", "download_queue", "download_headers", "push_payload", "promo_playlist",
                  "cloud_entity"):
        if extra not in names:
            names.append(extra)
    for name in names:
        folder = os.path.join(CORPUS, name)
        os.makedirs(folder, exist_ok=True)
        for pattern in CONTENT.get(name, []):
            for path in sorted(glob.glob(os.path.join(RES, pattern)))[:12]:
                with open(path, "rb") as source:
                    data = source.read()
                if len(data) <= MAX_SEED:
                    write(folder, "content_" + os.path.basename(path), data)
        for case, text in hostile(name).items():
            write(folder, "hostile_" + case, text)
        if name in SAVE_READERS:
            root = ROOTS.get(name, "Widget")
            for case, text in deep_past_64k(root).items():
                assert len(text) > 65536, case
                write(folder, "hostile_" + case, text, MAX_DEEP_SEED)
    if "cloud_entity" in names:
        # Download bodies: whole entities around a small save archive, and the near misses.
        import base64
        import io
        import json
        import zipfile
        buffer = io.BytesIO()
        with zipfile.ZipFile(buffer, "w", zipfile.ZIP_DEFLATED) as archive:
            archive.writestr("game_save.xml", "<Save><Elements>Fire Water</Elements></Save>")
            archive.writestr("planet_save.xml", "<Planet/>")
        text = base64.b64encode(buffer.getvalue()).decode()
        folder = os.path.join(CORPUS, "cloud_entity")
        cut = len(text) // 2
        for case, entity in (
                ("whole", {"PartitionKey": "7", "RowKey": "1234567", "progress": "12", "quests": "3",
                           "puzzles": "0", "save": text, "platform": "x"}),
                ("pieces", {"progress": "5", "save": text[:cut], "save1": text[cut:]}),
                ("gap", {"progress": "5", "save": text[:cut], "save2": text[cut:]}),
                ("no_save", {"progress": "9", "quests": "1"}),
                ("progress_zero", {"progress": "0", "save": text}),
                ("not_zip", {"progress": "4", "save": base64.b64encode(b"PK\x03\x04broken").decode()}),
                ("error", {"odata.error": {"code": "ResourceNotFound"}})):
            write(folder, "content_" + case + ".json", json.dumps(entity))
    if "shop_bonus" in names:
        # Four bytes of earned amount, then the entry's JSON.
        folder = os.path.join(CORPUS, "shop_bonus")
        for case, amount, entry in (
                ("ironsrc", 250, '{"type":"custom","class":"bonus_ironsrc","text":"Offers"}'),
                ("survata", 3, '{"type":"custom","class":"bonus_survata"}'),
                ("negative", -5, '{"type":"custom","class":"bonus_fyber"}'),
                ("largest", 2147483647, '{"type":"custom","class":"bonus_survata"}'),
                ("video", 0, '{"type":"custom","class":"bonus_fakevideooffer"}'),
                ("subscribe", 0, '{"type":"custom","class":"bonus_subscribe","id":"p"}'),
                ("facebook", 0, '{"type":"facebook","uri":"facebook","id":"p"}'),
                ("unknown_class", 7, '{"type":"custom","class":"mana"}')):
            write(folder, "content_" + case, amount.to_bytes(4, "little", signed=True) + entry.encode())
    if "promo_playlist" in names:
        folder = os.path.join(CORPUS, "promo_playlist")
        item = "\t<PromoItem id=\"%s\" verticalPriority=\"%s\" horizontalPriority=\"%s\" />\n"
        for case, items in (("saved", [(2, 2, 3), (1, 2, 1), (3, 0, 0)]), ("vanished_later", [(3, 0, 0), (9, 0, 0)]),
                            ("vanished_first", [(9, 0, 0), (1, 2, 1)]), ("twice", [(1, 2, 1), (1, 2, 1)]),
                            ("bad_numbers", [("1x", "-0", "99999999999")])):
            write(folder, "content_" + case + ".xml",
                  "<FullscreenPromoPlaylist>\n" + "".join(item % each for each in items) + "</FullscreenPromoPlaylist>\n")
    if "save" in names:
        # Saves that once came back other than they were written. The fuzzer picks the game by
        # the length modulo 3 (main_game_1, quest_1, puzzle_1): each is padded to its game.
        folder = os.path.join(CORPUS, "save")

        def for_game(text, game):
            while len(text.encode("utf-8")) % 3 != ("main_game_1", "quest_1", "puzzle_1").index(game):
                text += "\n"
            return text

        def seed_of(game):
            with open(os.path.join(folder, game + "_save.xml"), encoding="utf-8") as source:
                return source.read()

        puzzle, garden = seed_of("puzzle_1"), seed_of("main_game_1")
        fire = "count=\"1\" initial=\"1\" discovered=\"1\" name=\"Fire\""
        seed = "count=\"3\" initial=\"1\" discovered=\"1\" name=\"Seed\""
        assert fire in puzzle and seed in garden
        # A start element of several pieces listed with a count that is no count stays closed;
        # written with its start pieces it was open at the next load.
        write(folder, "hostile_start_pieces_count_not_a_number",
              for_game(puzzle.replace(fire, fire.replace("\"1\"", "\"x\"", 1), 1), "puzzle_1"))
        write(folder, "hostile_start_pieces_count_negative",
              for_game(garden.replace(seed, seed.replace("\"3\"", "\"-1\"", 1), 1), "main_game_1"))
        # A property of white space alone was written as references that the reader drops.
        # (The game's properties come last; reactions have properties of their own.)
        head, tag, tail = puzzle.rpartition("<Properties>")
        assert tag
        write(folder, "hostile_blank_property",
              for_game(head + tag + "<Property key=\"k\"><![CDATA[\n]]></Property>" + tail, "quest_1"))
    if "matchtrix_save" in names:
        write(os.path.join(CORPUS, "matchtrix_save"), "content_level_two.txt",
              "contents = " + "`" * 36 + "Fire`Water`Mud`Earth`Air`Seed;flags = " + "`" * 36 + "0`2`0`0`2`0;"
              "foundElts = Air`Earth`Fire`Water`Seed`Mud`Steam;gridHeight = 7;gridWidth = 6;level = 2;"
              "openAtLevelStart = Air`Earth`Fire`Water`Seed;playedTime = 12.500000000;score = 180;"
              "scoresAtLevelStart = 30;survivalMode = 0;swapElement = ;tutorial = startup;version = 1.6;")
    if "bejoined_save" in names:
        write(os.path.join(CORPUS, "bejoined_save"), "content_level_two.txt",
              "fieldContents = " + ",".join(["Fire", "Water", "Earth", "Air", "Steam", "Mud", ""] * 6) + ";level = 2;"
              "openedElements = Fire,Water,Earth,Air,Steam,Mud,Lava;score = 340;tutorial_chain = 0;tutorial_match = 1;"
              "tutorial_new_element = 1;tutorial_nomatch = 0;tutorial_rockz = 0;tutorial_startup = 1;version = 1.0;")
    if "achievements_save" in names:
        write(os.path.join(CORPUS, "achievements_save"), "content_progress.xml",
              "<Achievements>\n\t<Achievement done=\"1\" animationComplete=\"1\" openfeintid=\"605892\" dt=\"0\" />\n"
              "\t<Achievement done=\"0\" animationComplete=\"0\" openfeintid=\"605992\" dt=\"40\" />\n"
              "\t<Achievement done=\"1\" animationComplete=\"0\" openfeintid=\"701332\" dt=\"0\" />\n"
              "</Achievements>\n")
    if "notifications_save" in names:
        write(os.path.join(CORPUS, "notifications_save"), "content_two_entries.xml",
              "<Notifications><NewInLogCount>1</NewInLogCount><Element><Msg>OPENED</Msg><Icon>fire.png</Icon>"
              "<Value>Fire</Value><Shown>1</Shown><Time>100</Time></Element><Element><Msg>UNLOCKED</Msg>"
              "<ClickCmd>show_layout</ClickCmd><ClickParam>quests</ClickParam><Value>Quest</Value></Element>"
              "</Notifications>")
        write(os.path.join(CORPUS, "notifications_save"), "content_every_kind.xml",
              "<Notifications>\n\t<NewInLogCount>4</NewInLogCount>\n"
              "\t<Notification3>\n\t\t<Val1>Present</Val1>\n\t\t<Val2>50 mana</Val2>\n\t\t<Msg>%s: %s</Msg>\n"
              "\t\t<Icon>/shop/icon_mana.png</Icon>\n\t\t<Shown>0</Shown>\n\t\t<Time>4102444800</Time>\n"
              "\t</Notification3>\n\t<Notification2>\n\t\t<Val1>GAME_MAIN_GAME_2</Val1>\n\t\t<Msg>%s is open</Msg>\n"
              "\t\t<Icon />\n\t\t<Shown>1</Shown>\n\t\t<Time>-1</Time>\n\t</Notification2>\n"
              "\t<Notification4>\n\t\t<Val1>" + "a" * 600 + "</Val1>\n\t\t<Val2>b</Val2>\n\t\t<Val3>c</Val3>\n"
              "\t\t<Msg>%s%s%s%d%n</Msg>\n\t</Notification4>\n"
              "\t<Notification>\n\t\t<Msg>HINT_RECHARGED</Msg>\n\t\t<Icon>/hint/hint_1_recharged.png</Icon>\n"
              "\t\t<Shown>0</Shown>\n\t\t<ClickCmd>layout</ClickCmd>\n\t\t<ClickParam>shop</ClickParam>\n"
              "\t\t<ClickHandler>statusbar</ClickHandler>\n\t\t<Time>1700000000</Time>\n\t</Notification>\n"
              "</Notifications>\n")
    if "statistics" in names:
        form = ("\t<Form name=\"%s\" method=\"%d\">\n\t\t<IDs>%s</IDs>\n\t\t<Values>%s</Values>\n"
                "\t\t<Action>?cmd=stat&amp;udid=1&amp;event=STAT_%d&amp;amount=a%%20b</Action>\n\t</Form>\n")
        write(os.path.join(CORPUS, "statistics"), "content_three_forms.xml",
              "<Queue>\n" + form % ("", 1, "", "", 1) + form % ("purchase", 2, "<ID>receipt</ID><ID />",
                                                                 "<Val>abc</Val><Val />", 2) +
              form % ("", 0, "", "", 3) + "</Queue>\n")
        write(os.path.join(CORPUS, "statistics"), "hostile_many_forms.xml",
              "<Queue>" + "<Form><Action>?cmd=stat</Action></Form>" * 500 + "</Queue>")
    if "purchases" in names:
        write(os.path.join(CORPUS, "purchases"), "content_every_status.xml",
              "<Purchases>\n\t<Purchase name=\"mana1000\" receipt=\"ZXlB&#x0D;&#x0A;aWMz\" status=\"1\" />\n"
              "\t<Purchase name=\"mana_unlimited\" receipt=\"\" status=\"2\" />\n"
              "\t<Purchase name=\"mana200\" receipt=\"R3\" status=\"4\" />\n"
              "\t<Purchase name=\"fortumo_500\" receipt=\"F\" status=\"7\" />\n"
              "\t<Purchase receipt=\"nameless\" status=\"1\" />\n</Purchases>\n")
    if "auto_offers" in names:
        write(os.path.join(CORPUS, "auto_offers"), "content_state.xml",
              "<AutoOffers>\n\t<Offer id=\"auto_offer_gt_32_elements\" timeStart=\"1700000000\" "
              "timeEnd=\"1700086400\" />\n\t<Offer id=\"inappSuperSale\" timeStart=\"4102444800\" "
              "timeEnd=\"4102452000\" />\n</AutoOffers>\n")
    if "action_table" in names:
        write(os.path.join(CORPUS, "action_table"), "content_rotation.json",
              "{\"items\":{\"inapp2\":{\"id\":\"mana450\",\"what\":\"mana450\",\"bonus\":\"gift\","
              "\"bonusEndTime\":2000000000,\"type\":\"inapp\",\"showIn\":1700000000},"
              "\"hint2\":{\"hint2\":-30,\"type\":\"discounts\",\"showIn\":2}},\"lastTimeShow\":1700000000}")
    if "auto_action" in names:
        write(os.path.join(CORPUS, "auto_action"), "content_actions.xml",
              "<Actions>\n\t<Action id=\"mana450\" infoID=\"inapp2\">\n\t\t<StartTime>1700000000</StartTime>\n"
              "\t\t<Bonus>{\"name\":\"mana450_auto\",\"items\":[{\"name\":\"mana\",\"amount\":90}]}</Bonus>\n"
              "\t</Action>\n\t<Action id=\"mana1000\" infoID=\"\">\n\t\t<StartTime>-5</StartTime>\n"
              "\t\t<Bonus />\n\t</Action>\n</Actions>\n")
    if "price_text" in names:
        folder = os.path.join(CORPUS, "price_text")
        for region in ("en", "de"):
            with open(os.path.join(RES, "price_localization", region, "prices.xml"), "rb") as source:
                data = source.read()
            store = "$0.99" if region == "en" else "1,99 \u20ac"
            write(folder, "content_" + region + "_prices.xml", store.encode("utf-8") + b"\n" + data)
    if "planet_file" in names:
        write(os.path.join(CORPUS, "planet_file"), "content_layers.xml",
              "<Layer path=\"/p/sky\" x=\"0\" y=\"0\" prior=\"1\"/>\n<Layer path=\"/p/steam\" name=\"steam\" "
              "x=\"10.5\" y=\"-3\" width=\"64\" height=\"64\"/>\n<Layer path=\"/p/Mud\" name=\"Mud\"/>\n"
              "<Layer path=\"/p/lava\" name=\"lava\"/>\n<Layer path=\"/p/lava2\" name=\"lava\"/>\n")
    if "planet_save" in names:
        write(os.path.join(CORPUS, "planet_save"), "content_stamps.xml",
              "<Planet>\n\t<Elements>\n\t\t<Element id=\"lava\">\n\t\t\t<showed>5000000000</showed>\n"
              "\t\t</Element>\n\t\t<Element id=\"mud\">\n\t\t\t<showed>0</showed>\n\t\t</Element>\n"
              "\t\t<Element id=\"steam\">\n\t\t\t<showed>12x</showed>\n\t\t</Element>\n"
              "\t\t<Element id=\"unicorn\">\n\t\t\t<showed>9</showed>\n\t\t</Element>\n"
              "\t</Elements>\n</Planet>\n")
    if "artifacts_save" in names:
        write(os.path.join(CORPUS, "artifacts_save"), "content_state.xml",
              "<Artifacts>\n\t<Artifact id=\"a\">\n\t\t<Opened>1</Opened>\n\t\t<Available>1</Available>\n"
              "\t\t<OldAvailable>1</OldAvailable>\n\t\t<NotificationCompl>1</NotificationCompl>\n\t</Artifact>\n"
              "\t<Artifact id=\"b\">\n\t\t<Opened>x</Opened>\n\t\t<Available>-3</Available>\n\t</Artifact>\n"
              "\t<Artifact id=\"unicorn\"><Opened>1</Opened></Artifact>\n\t<Artifact><Opened>1</Opened></Artifact>\n"
              "\t<Properties>\n\t\t<Property key=\"submitAttempts\">42</Property>\n"
              "\t\t<Property key=\"submitLastTime\">5000000000</Property>\n\t</Properties>\n</Artifacts>\n")
    if "artifacts_save" in names:
        # Property texts whose spaces came from references or CDATA, or that are not UTF-8, once
        # wrote a save that reloaded to other properties.
        folder = os.path.join(CORPUS, "artifacts_save")
        write(folder, "hostile_property_spaces.xml",
              "<Artifacts><Properties><Property key=\"k\">&#32;a&#32;&#32; b</Property></Properties></Artifacts>")
        write(folder, "hostile_property_cdata.xml",
              "<Artifacts><Properties><Property key=\"k\"><![CDATA[ a  b ]]></Property></Properties></Artifacts>")
        write(folder, "hostile_property_not_utf8.xml",
              b"<Artifacts><Properties><Property key=\"k\">a\xc3&#32;</Property></Properties></Artifacts>")
    if "mission_save" in names:
        write(os.path.join(CORPUS, "mission_save"), "content_missions.xml",
              "<Planet>\n\t<Mission reactionCount=\"7\" missionCreatedNumber=\"30\" enabled=\"1\" "
              "missionCount=\"5\">\n\t\t<Mission id=\"Lava\" complete=\"0\" reaction_number=\"30\">\n"
              "\t\t\t<LastShowTime>5000000000</LastShowTime>\n\t\t\t<EndTime>6000000000</EndTime>\n"
              "\t\t</Mission>\n\t\t<Mission id=\"Mud\" complete=\"1\" reaction_number=\"-4\">\n"
              "\t\t\t<EndTime>soon</EndTime>\n\t\t</Mission>\n\t\t<Mission id=\"\" complete=\"1\" "
              "reaction_number=\"29\"/>\n\t</Mission>\n</Planet>\n")
        # An unquoted id ending in a UTF-8 lead byte loaded, was written back inside quotes, and
        # the quote then read as part of the character: the next start lost every mission.
        write(os.path.join(CORPUS, "mission_save"), "hostile_unquoted_id_not_utf8.xml",
              b"<Planet>\n\t<Mission reactionCount=\"7\" missionCreatedNumber=\"30\" enabled=\"1\" "
              b"missionCount=\"5\">\n\t\t<Mission id=\"Lava\" complete=\"0\" reaction_number=\"30\"/>\n"
              b"\t\t<Mission id=s.ion\xc5 complete=\"1\" reaction_number=\"29\"/>\n\t</Mission>\n</Planet>\n")
        write(os.path.join(CORPUS, "mission_save"), "hostile_reference_not_utf8.xml",
              "<Planet><Mission enabled=\"1\"><Mission id=\"a&#xD800;\" complete=\"1\"/></Mission></Planet>")
    if "notifications_save" in names:
        # Bytes that are not UTF-8 in a time were read without a word and the file written over.
        write(os.path.join(CORPUS, "notifications_save"), "hostile_time_not_utf8.xml",
              b"<Notifications>\n\t<NewInLogCount>1</NewInLogCount>\n\t<Notification>\n\t\t<Msg>HINT_RECHARGED</Msg>\n"
              b"\t\t<Shown>0</Shown>\n\t\t<Time>17000\xc5</Time>\n\t</Notification>\n</Notifications>\n")
    for name, seeds in NOT_UTF8_SEEDS.items():
        if name in names:
            for file, data in seeds:
                write(os.path.join(CORPUS, name), file, data)
    return 0


if __name__ == "__main__":
    sys.exit(main())
