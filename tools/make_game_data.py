#!/usr/bin/env python3
"""Writes the game data of resources/: the game packages list, the episode files, their
elements and reactions files, and the English and German names of elements, groups and
games (localization/EN|DE/elements.xml), and the planet missions' info file.

Everything is written out from the tables below; nothing is random, so every run gives
the same files. Before writing, the tables are checked: every name a reaction, a
qualifier, a Start or Reset list uses is an element of its episode, no pair is listed
twice, and every element can be made from the start elements.

    python3 tools/make_game_data.py [resources folder]
"""

import os
import sys
from xml.sax.saxutils import escape, quoteattr

# ---------------------------------------------------------------- elements

# name: (English, German)
NAMES = {
    # basics
    "Air": ("Air", "Luft"),
    "Earth": ("Earth", "Erde"),
    "Fire": ("Fire", "Feuer"),
    "Water": ("Water", "Wasser"),
    # weather
    "Steam": ("Steam", "Dampf"),
    "Cloud": ("Cloud", "Wolke"),
    "Rain": ("Rain", "Regen"),
    "Storm": ("Storm", "Sturm"),
    "Lightning": ("Lightning", "Blitz"),
    "Wind": ("Wind", "Wind"),
    "Rainbow": ("Rainbow", "Regenbogen"),
    "Fog": ("Fog", "Nebel"),
    # land
    "Mud": ("Mud", "Schlamm"),
    "Lava": ("Lava", "Lava"),
    "Stone": ("Stone", "Stein"),
    "Sand": ("Sand", "Sand"),
    "Glass": ("Glass", "Glas"),
    "Dust": ("Dust", "Staub"),
    "Volcano": ("Volcano", "Vulkan"),
    "Mountain": ("Mountain", "Berg"),
    "Swamp": ("Swamp", "Sumpf"),
    "Clay": ("Clay", "Ton"),
    # living things
    "Life": ("Life", "Leben"),
    "Plant": ("Plant", "Pflanze"),
    "Moss": ("Moss", "Moos"),
    "Tree": ("Tree", "Baum"),
    "Seed": ("Seed", "Samen"),
    "Grass": ("Grass", "Gras"),
    "Bird": ("Bird", "Vogel"),
    "Fish": ("Fish", "Fisch"),
    # craft
    "Brick": ("Brick", "Ziegel"),
    "Metal": ("Metal", "Metall"),
    "Tool": ("Tool", "Werkzeug"),
    "Pottery": ("Pottery", "Töpferware"),
    "Energy": ("Energy", "Energie"),
    "Smoke": ("Smoke", "Rauch"),
    # food and the tavern
    "Grape": ("Grape", "Traube"),
    "Wine": ("Wine", "Wein"),
    "Ale": ("Ale", "Dunkelbier"),
    "Tavern": ("Tavern", "Schenke"),
    # frost
    "Snow": ("Snow", "Schnee"),
    "Ice": ("Ice", "Eis"),
    "Frost": ("Frost", "Raureif"),
    "Glacier": ("Glacier", "Gletscher"),
    "Iceberg": ("Iceberg", "Eisberg"),
    "Snowman": ("Snowman", "Schneemann"),
    "Penguin": ("Penguin", "Pinguin"),
    # sea
    "Sea": ("Sea", "Meer"),
    "Wave": ("Wave", "Welle"),
    "Salt": ("Salt", "Salz"),
    "Shell": ("Shell", "Muschel"),
    "Pearl": ("Pearl", "Perle"),
    "Coral": ("Coral", "Koralle"),
    "Whale": ("Whale", "Wal"),
    "Beach": ("Beach", "Strand"),
    "Island": ("Island", "Insel"),
    # harbour
    "Boat": ("Boat", "Boot"),
    "Sail": ("Sail", "Segel"),
    "Anchor": ("Anchor", "Anker"),
    "Lighthouse": ("Lighthouse", "Leuchtturm"),
    # the keeper's quest
    "Oil": ("Oil", "Öl"),
    "Rope": ("Rope", "Seil"),
    "Wick": ("Wick", "Docht"),
    "Lamp": ("Lamp", "Lampe"),
    "Flame": ("Flame", "Flamme"),
    "Beacon": ("Beacon", "Leuchtfeuer"),
    "Net": ("Net", "Netz"),
    "Supper": ("Supper", "Abendbrot"),
}

# The seasonal episodes' own elements.
NAMES.update({
    "Snowflake": ("Snowflake", "Schneeflocke"),
    "Sledge": ("Sledge", "Schlitten"),
    "Fir": ("Fir", "Tanne"),
    "Candle": ("Candle", "Kerze"),
    "Xmas tree": ("Christmas tree", "Christbaum"),
    "Spark": ("Spark", "Funke"),
    "Rocket": ("Rocket", "Rakete"),
    "Firework": ("Firework", "Feuerwerk"),
})

GROUP_NAMES = {
    "Basics": ("Basics", "Grundstoffe"),
    "Weather": ("Weather", "Wetter"),
    "Land": ("Land", "Land"),
    "Living": ("Living things", "Lebewesen"),
    "Craft": ("Craft", "Handwerk"),
    "Food": ("Food", "Speisen"),
    "Taproom": ("Taproom", "Schankstube"),
    "Frosty": ("Frost", "Frost"),
    "Seaside": ("Seaside", "Küste"),
    "Harbour": ("Harbour", "Hafen"),
    "KeeperLight": ("The keeper's light", "Das Licht des Wärters"),
    "KeeperHouse": ("The keeper's house", "Das Haus des Wärters"),
    "Winter": ("Winter", "Winter"),
    "Festival": ("Festival", "Fest"),
}

# Other texts the episodes name.
TEXTS = {
    "GAME_MAIN_GAME_1": ("The Garden of Elements", "Der Garten der Elemente"),
    "GAME_MAIN_GAME_2": ("Frost and Sea", "Frost und Meer"),
    "GAME_QUEST_1": ("The Keeper's Lamp", "Die Lampe des Wärters"),
    "GAME_PUZZLE_1": ("Catch the Rainbow", "Fang den Regenbogen"),
    "UNLOCK_MAIN_GAME_2": ("Frost and Sea is open: the coast is waiting.",
                           "Frost und Meer ist offen: die Küste wartet."),
    # What a tap on the second garden's locked page or node says; the count is the first
    # garden's "c_half" condition, the artifacts its NeedArtifacts (checked in main()).
    "MAIN_GAME_2_LOCKED": ("Frost and Sea opens once you have found 20 elements in The Garden of Elements. "
                           "Then assemble the Clay Pot and the Hourglass among the Artifacts, or skip them for mana.",
                           "Frost und Meer öffnet sich, wenn du 20 Elemente im Garten der Elemente gefunden hast. "
                           "Dann setze bei den Artefakten den Tonkrug und die Sanduhr zusammen oder überspringe sie "
                           "für Mana."),
    "UNLOCK_QUEST_1": ("A new quest: help the lighthouse keeper.",
                       "Ein neues Abenteuer: hilf dem Leuchtturmwärter."),
    "STATUS_GARDEN_START": ("Combine two elements to find a new one.",
                            "Verbinde zwei Elemente, um ein neues zu finden."),
    "STATUS_FROST_FOUND": ("Snow and ice: the cold has come.", "Schnee und Eis: die Kälte ist da."),
    "STATUS_KEEPER_DONE": ("The lighthouse keeper's house is complete!",
                           "Das Haus des Leuchtturmwärters ist fertig!"),
    "PUZZLE_1_WIN": ("You caught the rainbow!", "Du hast den Regenbogen gefangen!"),
    "GAME_PUZZLE_2": ("Set in Stone", "In Stein gemeißelt"),
    "PUZZLE_2_WIN": ("Solid as a rock!", "Fest wie ein Fels!"),
    "UNLOCK_PUZZLE_2": ("Set in Stone is a new puzzle.", "In Stein gemeißelt ist ein neues Rätsel."),
    "PROMO_PUZZLE_2": ("A new puzzle is waiting for you: Set in Stone!",
                       "Ein neues Rätsel wartet auf dich: In Stein gemeißelt!"),
    "PUZZLE_2_BANK": ("You need %d more mana. Get some more?", "Dir fehlen %d Mana. Mehr holen?"),
    "GAME_SNOW": ("Let It Snow", "Es schneit"),
    "GAME_XMASTREE": ("The Winter Tree", "Der Winterbaum"),
    "GAME_FIREWORK": ("New Year's Sparks", "Neujahrsfunken"),
    "UNLOCK_SNOW": ("A winter episode is open: let it snow.", "Eine Winterepisode ist offen: es schneit."),
    "UNLOCK_XMASTREE": ("A winter episode is open: decorate the tree.",
                        "Eine Winterepisode ist offen: schmücke den Baum."),
    "UNLOCK_FIREWORK": ("A winter episode is open: light the sky.", "Eine Winterepisode ist offen: erhelle den Himmel."),
}

BASICS = [
    ("Air", "Basics", {}),
    ("Earth", "Basics", {}),
    ("Fire", "Basics", {"tags": "hot bright"}),
    ("Water", "Basics", {}),
]

GARDEN_ELEMENTS = BASICS + [
    ("Steam", "Weather", {}),
    ("Cloud", "Weather", {}),
    ("Rain", "Weather", {}),
    ("Storm", "Weather", {}),
    ("Lightning", "Weather", {"tags": "bright"}),
    ("Wind", "Weather", {}),
    # A bonus: it does not count toward completing the game.
    ("Rainbow", "Weather", {"requiredForWin": "false"}),
    ("Fog", "Weather", {}),
    ("Mud", "Land", {}),
    ("Lava", "Land", {"tags": "hot", "jsondata": '{"glow":1}'}),
    ("Stone", "Land", {}),
    ("Sand", "Land", {}),
    ("Glass", "Land", {}),
    ("Dust", "Land", {}),
    ("Volcano", "Land", {"tags": "hot mountain"}),
    ("Mountain", "Land", {"tags": "mountain"}),
    ("Swamp", "Land", {}),
    ("Clay", "Land", {}),
    ("Life", "Living", {"remember": "true"}),
    ("Plant", "Living", {}),
    ("Moss", "Living", {}),
    ("Tree", "Living", {}),
    # Planting uses seeds up; plants in the wind give new ones.
    ("Seed", "Living", {"consumable": "true"}),
    ("Grass", "Living", {}),
    ("Bird", "Living", {}),
    ("Fish", "Living", {}),
    ("Brick", "Craft", {}),
    ("Metal", "Craft", {}),
    ("Tool", "Craft", {}),
    ("Pottery", "Craft", {}),
    ("Energy", "Craft", {"tags": "bright"}),
    ("Smoke", "Craft", {}),
    ("Grape", "Food", {}),
    ("Wine", "Food", {"adult": "true"}),
    ("Ale", "Taproom", {"adult": "true"}),
    ("Tavern", "Taproom", {"adult": "true"}),
]

# (source, source, results...); a result may carry qualifiers in parentheses and a cell
# beginning with "$" is a property change.
GARDEN_REACTIONS = [
    # the chain: earth and fire to lava, lava to stone, stone to metal, metal to tools
    ("Earth", "Fire", "Lava", "$heat=+1"),
    ("Air", "Lava", "Stone", "$heat=-1"),
    ("Fire", "Stone", "Metal", "$heat=+1"),
    ("Metal", "Stone", "Tool"),
    ("Clay", "Tool", "Pottery"),
    ("Grape", "Pottery", "Wine"),
    ("Brick", "Wine", "Tavern"),
    # weather
    ("Fire", "Water", "Steam", "$heat=-1"),
    # fog comes with the first cloud only
    ("Air", "Water", "Cloud", "Fog(-- Cloud)"),
    ("Cloud", "Water", "Rain"),
    ("Air", "Air", "Wind"),
    ("Cloud", "Wind", "Storm"),
    # lightning only once a storm has been seen
    ("Cloud", "Fire", "Lightning(-+ Storm)"),
    ("Air", "Steam", "Fog"),
    ("Energy", "Rain", "Rainbow"),
    # land
    ("Earth", "Water", "Mud"),
    ("Air", "Stone", "Sand"),
    ("Fire", "Sand", "Glass", "$heat=+1"),
    ("Air", "Earth", "Dust"),
    ("Earth", "Lava", "Volcano", "$heat=+2"),
    ("Earth", "Earth", "Mountain"),
    ("Mud", "Water", "Swamp"),
    ("Mud", "Sand", "Clay"),
    ("Volcano", "Water", "Stone", "Steam"),
    ("Mountain", "Water", "Stone", "Sand"),
    ("Dust", "Water", "Mud"),
    ("Fire", "Mud", "Brick", "$heat=+1"),
    ("Clay", "Fire", "Brick", "$heat=+1"),
    # living things
    ("Lightning", "Swamp", "Life", "$life=+1"),
    ("Earth", "Life", "Plant", "$life=+1"),
    ("Plant", "Stone", "Moss"),
    ("Life", "Stone", "Moss"),
    ("Earth", "Plant", "Tree", "$life=+1"),
    ("Earth", "Seed", "Grass", "$life=+1"),
    ("Seed", "Water", "Plant"),
    ("Plant", "Wind", "Seed"),
    # birds drop seeds once grass is known to the game
    ("Bird", "Tree", "Seed(-? Grass)"),
    ("Air", "Life", "Bird", "$life=+1"),
    ("Life", "Water", "Fish", "$life=+1"),
    ("Plant", "Rain", "Grape"),
    ("Grass", "Pottery", "Ale"),
    ("Ale", "Brick", "Tavern"),
    # craft and energy
    ("Fire", "Fire", "Energy", "$heat=+1"),
    # before lightning is found, burning wood is the other way to energy
    ("Fire", "Tree", "Smoke", "Energy(-! Lightning)", "$heat=+1"),
    ("Air", "Fire", "Smoke"),
    ("Lightning", "Tree", "Smoke"),
    ("Energy", "Swamp", "Life", "$life=+1"),
    ("Glass", "Metal", "Tool"),
    ("Bird", "Wind", "Storm"),
    ("Fish", "Swamp", "Mud"),
    ("Moss", "Tree", "Grass"),
    ("Lava", "Water", "Stone", "Steam", "$heat=-1"),
]

FROST_ELEMENTS = GARDEN_ELEMENTS + [
    ("Snow", "Frosty", {}),
    ("Ice", "Frosty", {}),
    ("Frost", "Frosty", {}),
    ("Glacier", "Frosty", {}),
    ("Iceberg", "Frosty", {}),
    ("Snowman", "Frosty", {}),
    ("Penguin", "Frosty", {}),
    ("Sea", "Seaside", {}),
    ("Wave", "Seaside", {}),
    ("Salt", "Seaside", {}),
    ("Shell", "Seaside", {}),
    ("Pearl", "Seaside", {"tags": "treasure"}),
    ("Coral", "Seaside", {}),
    ("Whale", "Seaside", {}),
    ("Beach", "Seaside", {}),
    ("Island", "Seaside", {}),
    ("Boat", "Harbour", {}),
    ("Sail", "Harbour", {}),
    ("Anchor", "Harbour", {}),
    ("Lighthouse", "Harbour", {}),
]

FROST_REACTIONS = GARDEN_REACTIONS + [
    ("Water", "Water", "Sea"),
    ("Sea", "Wind", "Wave"),
    ("Fire", "Sea", "Salt", "Steam", "$heat=-1"),
    ("Air", "Rain", "Snow", "$heat=-1"),
    ("Snow", "Water", "Ice", "$heat=-1"),
    ("Ice", "Wind", "Frost", "$heat=-1"),
    ("Frost", "Water", "Ice", "$heat=-1"),
    ("Cloud", "Frost", "Snow"),
    ("Ice", "Mountain", "Glacier"),
    ("Mountain", "Snow", "Glacier"),
    ("Glacier", "Sea", "Iceberg"),
    ("Snow", "Snow", "Snowman"),
    ("Bird", "Ice", "Penguin", "$life=+1"),
    ("Sand", "Sea", "Beach"),
    ("Earth", "Sea", "Island"),
    ("Lava", "Sea", "Island", "Steam"),
    ("Life", "Sand", "Shell", "$life=+1"),
    # a pearl needs the sea to be known
    ("Sand", "Shell", "Pearl(-+ Sea)"),
    ("Life", "Sea", "Fish", "Coral(-? Shell)", "$life=+1"),
    ("Sea", "Shell", "Coral"),
    ("Fish", "Sea", "Whale(-+ Wave)", "$life=+1"),
    ("Sea", "Storm", "Wave", "Rain"),
    ("Tool", "Tree", "Boat"),
    ("Boat", "Wind", "Sail"),
    ("Boat", "Metal", "Anchor"),
    ("Brick", "Island", "Lighthouse"),
    ("Energy", "Lighthouse", "Lightning"),
    ("Beach", "Plant", "Grass"),
    ("Ice", "Fire", "Water", "$heat=+1"),
    ("Salt", "Ice", "Water"),
    ("Iceberg", "Boat", "Anchor"),
    ("Penguin", "Sea", "Fish"),
    ("Coral", "Fish", "Shell"),
    ("Island", "Tree", "Beach"),
    ("Snowman", "Fire", "Water"),
]

KEEPER_ELEMENTS = BASICS + [
    ("Oil", "KeeperLight", {}),
    ("Wick", "KeeperLight", {}),
    ("Lamp", "KeeperLight", {}),
    ("Flame", "KeeperLight", {}),
    ("Beacon", "KeeperLight", {"quest": "true"}),
    ("Grass", "KeeperHouse", {}),
    ("Rope", "KeeperHouse", {}),
    ("Net", "KeeperHouse", {}),
    ("Fish", "KeeperHouse", {}),
    ("Supper", "KeeperHouse", {"quest": "true"}),
]

# The quest's reactions are written in the XML form, which has no qualifiers or
# properties.
KEEPER_REACTIONS = [
    ("Earth", "Fire", "Oil"),
    ("Air", "Earth", "Grass"),
    ("Grass", "Grass", "Rope"),
    ("Fire", "Rope", "Wick"),
    ("Oil", "Wick", "Lamp"),
    ("Fire", "Lamp", "Flame"),
    ("Air", "Flame", "Beacon"),
    ("Rope", "Rope", "Net"),
    ("Net", "Water", "Fish"),
    ("Fire", "Fish", "Supper"),
    ("Fire", "Water", "Oil", "Grass"),
]

# ---------------------------------------------------------------- the six picture quests
# Each of these quests has a progress screen of its own, opened from its play screen. The
# elements the screens look for by name ("Death", "Torture", the presents, the decade groups)
# are kept as they are; what the player reads are our own names.

PICTURE_QUEST_NAMES = {
    # the castaway
    "Island": ("Island", "Insel"),
    "Smoke": ("Smoke", "Rauch"),
    "Storm": ("Storm", "Sturm"),
    "Driftwood": ("Driftwood", "Treibholz"),
    "Raft": ("Raft", "Floß"),
    "Signal fire": ("Signal fire", "Signalfeuer"),
    "Rescue": ("Rescue", "Rettung"),
    "Death": ("Death", "Tod"),
    "Torture": ("Endless heat", "Endlose Hitze"),
    # the gifts
    "Metal": ("Metal", "Metall"),
    "Glass": ("Glass", "Glas"),
    "Life": ("Life", "Leben"),
    "Grain": ("Grain", "Korn"),
    "Wrapping": ("Wrapping paper", "Geschenkpapier"),
    "Still": ("Still", "Brennkessel"),
    "Brains present": ("A jar of brains", "Ein Glas Hirn"),
    "Gold present": ("A bag of gold", "Ein Beutel Gold"),
    "Sunglasses present": ("Dark glasses", "Eine dunkle Brille"),
    "Sacrifice present": ("An offering", "Eine Opfergabe"),
    "Death star present": ("A moon of steel", "Ein Mond aus Stahl"),
    "Rum present": ("A bottle of rum", "Eine Flasche Rum"),
    "Absinthe present": ("Green spirit", "Grüner Geist"),
    "Beer present": ("A crate of beer", "Ein Kasten Bier"),
    "Tequila present": ("Cactus spirit", "Kaktusschnaps"),
    "Vodka present": ("Clear spirit", "Klarer Schnaps"),
    "Philosophers stone present": ("The wise stone", "Der Stein der Weisen"),
    "Crystall ball present": ("A seeing sphere", "Eine Seherkugel"),
    "Guitar present": ("A six-string", "Eine Sechssaitige"),
    "Joker present": ("A wild card", "Eine wilde Karte"),
    # the tower
    "Stone": ("Stone", "Stein"),
    "Grass": ("Grass", "Gras"),
    "Rope": ("Rope", "Seil"),
    "Tool": ("Tool", "Werkzeug"),
    "Tower": ("Tower", "Turm"),
    "Ladder": ("Ladder", "Leiter"),
    "Key": ("Key", "Schlüssel"),
    "Freedom": ("Freedom", "Freiheit"),
    # halo and horns
    "Cloud": ("Cloud", "Wolke"),
    "Feather": ("Feather", "Feder"),
    "Wing": ("Wing", "Flügel"),
    "Halo": ("Halo", "Heiligenschein"),
    "Harp": ("Harp", "Harfe"),
    "Ember": ("Ember", "Glut"),
    "Horn": ("Horn", "Horn"),
    "Pitchfork": ("Pitchfork", "Mistgabel"),
    # the century
    "Energy": ("Energy", "Energie"),
    "Sand": ("Sand", "Sand"),
    "Aeroplane": ("Aeroplane", "Flugzeug"),
    "Zip": ("Zip", "Reißverschluss"),
    "Radio": ("Radio", "Radio"),
    "Television": ("Television", "Fernseher"),
    "Computer": ("Computer", "Computer"),
    "Satellite": ("Satellite", "Satellit"),
    "Moon landing": ("Moon landing", "Mondlandung"),
    "Video game": ("Video game", "Videospiel"),
    "Mobile phone": ("Mobile phone", "Handy"),
    "Web": ("World wide web", "Weltweites Netz"),
    # day and night
    "Light": ("Light", "Licht"),
    "Dawn": ("Dawn", "Morgengrauen"),
    "Sun": ("Sun", "Sonne"),
    "Day": ("Day", "Tag"),
}
for _key, _value in PICTURE_QUEST_NAMES.items():
    if _key in NAMES and NAMES[_key] != _value:
        raise SystemExit(f"{_key} is named twice")
NAMES.update(PICTURE_QUEST_NAMES)

DECADES = [f"19{d}0s" for d in range(10)]
GROUP_NAMES.update({
    "Castaway": ("The castaway", "Der Schiffbrüchige"),
    "Gifts": ("Gifts", "Geschenke"),
    "Spirits": ("Spirits", "Spirituosen"),
    "Tower": ("The tower", "Der Turm"),
    "Heaven": ("Heaven", "Himmel"),
    "Underworld": ("Underworld", "Unterwelt"),
    "DayNight": ("Day and night", "Tag und Nacht"),
})
GROUP_NAMES.update({decade: (decade, decade[:4] + "er") for decade in DECADES})

TEXTS.update({
    "GAME_CASTAWAY": ("The Castaway", "Der Schiffbrüchige"),
    "GAME_GIFTS": ("Gifts for Everyone", "Geschenke für alle"),
    "GAME_TOWER": ("Out of the Tower", "Raus aus dem Turm"),
    "GAME_HEAVEN": ("Halo and Horns", "Heiligenschein und Hörner"),
    "GAME_CENTURY": ("A Century of Wonders", "Ein Jahrhundert der Wunder"),
    "GAME_DAYBREAK": ("Daybreak", "Tagesanbruch"),
})

CASTAWAY_ELEMENTS = BASICS + [
    ("Island", "Castaway", {}),
    ("Smoke", "Castaway", {}),
    ("Storm", "Castaway", {}),
    ("Driftwood", "Castaway", {}),
    ("Raft", "Castaway", {}),
    ("Signal fire", "Castaway", {}),
    ("Rescue", "Castaway", {"quest": "true", "remember": "true"}),
    # The two bad endings: remembered, but not part of the way home.
    ("Death", "Castaway", {"requiredForWin": "false", "remember": "true"}),
    ("Torture", "Castaway", {"requiredForWin": "false", "remember": "true"}),
]
CASTAWAY_REACTIONS = [
    ("Earth", "Water", "Island"),
    ("Air", "Fire", "Smoke"),
    ("Air", "Air", "Storm"),
    ("Island", "Water", "Driftwood"),
    ("Driftwood", "Driftwood", "Raft"),
    ("Driftwood", "Fire", "Signal fire"),
    ("Raft", "Signal fire", "Rescue"),
    ("Raft", "Storm", "Death"),
    ("Fire", "Island", "Torture"),
]

GIFT_PRESENTS = ["Brains present", "Gold present", "Sunglasses present", "Sacrifice present",
                 "Death star present", "Philosophers stone present", "Crystall ball present",
                 "Guitar present", "Joker present"]
GIFT_DRINKS = ["Rum present", "Absinthe present", "Beer present", "Tequila present", "Vodka present"]
GIFTS_ELEMENTS = BASICS + [
    ("Metal", "Gifts", {}),
    ("Glass", "Gifts", {}),
    ("Life", "Gifts", {}),
    ("Grain", "Gifts", {}),
    ("Wrapping", "Gifts", {}),
    ("Still", "Spirits", {"adult": "true"}),
] + [(present, "Gifts", {"quest": "true"}) for present in GIFT_PRESENTS] + [
    (drink, "Spirits", {"quest": "true", "adult": "true"}) for drink in GIFT_DRINKS]
GIFTS_REACTIONS = [
    ("Earth", "Fire", "Metal"),
    ("Air", "Fire", "Glass"),
    ("Earth", "Water", "Life"),
    ("Air", "Earth", "Grain"),
    ("Air", "Water", "Wrapping"),
    ("Fire", "Water", "Still"),
    ("Life", "Wrapping", "Brains present"),
    ("Metal", "Wrapping", "Gold present"),
    ("Glass", "Wrapping", "Sunglasses present"),
    ("Fire", "Life", "Sacrifice present"),
    ("Air", "Metal", "Death star present"),
    ("Fire", "Metal", "Philosophers stone present"),
    ("Glass", "Glass", "Crystall ball present"),
    ("Earth", "Metal", "Guitar present"),
    ("Wrapping", "Wrapping", "Joker present"),
    ("Fire", "Still", "Rum present"),
    ("Life", "Still", "Absinthe present"),
    ("Grain", "Water", "Beer present"),
    ("Earth", "Still", "Tequila present"),
    ("Grain", "Still", "Vodka present"),
]

TOWER_ELEMENTS = BASICS + [
    ("Stone", "Tower", {}),
    ("Grass", "Tower", {}),
    ("Rope", "Tower", {}),
    ("Metal", "Tower", {}),
    ("Tool", "Tower", {}),
    ("Tower", "Tower", {}),
    ("Ladder", "Tower", {}),
    ("Key", "Tower", {}),
    ("Freedom", "Tower", {"quest": "true"}),
]
TOWER_REACTIONS = [
    ("Earth", "Earth", "Stone"),
    ("Air", "Earth", "Grass"),
    ("Grass", "Grass", "Rope"),
    ("Earth", "Fire", "Metal"),
    ("Fire", "Metal", "Tool"),
    ("Stone", "Stone", "Tower"),
    ("Rope", "Rope", "Ladder"),
    ("Metal", "Tool", "Key"),
    ("Key", "Tower", "Freedom"),
    ("Ladder", "Tower", "Freedom"),
]

# The screen raises the angel by "halo" and the demon by "horns".
HEAVEN_ELEMENTS = BASICS + [
    ("Cloud", "Heaven", {}),
    ("Feather", "Heaven", {}),
    ("Wing", "Heaven", {}),
    ("Halo", "Heaven", {}),
    ("Harp", "Heaven", {"quest": "true"}),
    ("Ember", "Underworld", {}),
    ("Horn", "Underworld", {}),
    ("Pitchfork", "Underworld", {"quest": "true"}),
]
HEAVEN_REACTIONS = [
    ("Air", "Water", "Cloud", "$halo=+1"),
    ("Air", "Cloud", "Feather", "$halo=+1"),
    ("Feather", "Feather", "Wing", "$halo=+1"),
    ("Fire", "Wing", "Halo", "$halo=+1"),
    ("Cloud", "Halo", "Harp", "$halo=+2"),
    ("Earth", "Fire", "Ember", "$horns=+1"),
    ("Earth", "Ember", "Horn", "$horns=+1"),
    ("Fire", "Horn", "Pitchfork", "$horns=+2"),
]

CENTURY_ELEMENTS = BASICS + [
    ("Metal", "Basics", {}),
    ("Energy", "Basics", {}),
    ("Sand", "Basics", {}),
    ("Glass", "Basics", {}),
    ("Aeroplane", "1900s", {}),
    ("Zip", "1910s", {}),
    ("Radio", "1920s", {}),
    ("Television", "1930s", {}),
    ("Computer", "1940s", {}),
    ("Satellite", "1950s", {}),
    ("Moon landing", "1960s", {}),
    ("Video game", "1970s", {}),
    ("Mobile phone", "1980s", {}),
    ("Web", "1990s", {}),
]
CENTURY_REACTIONS = [
    ("Earth", "Fire", "Metal"),
    ("Fire", "Fire", "Energy"),
    ("Air", "Earth", "Sand"),
    ("Fire", "Sand", "Glass"),
    ("Air", "Metal", "Aeroplane"),
    ("Metal", "Metal", "Zip"),
    ("Air", "Energy", "Radio"),
    ("Energy", "Glass", "Television"),
    ("Energy", "Metal", "Computer"),
    ("Aeroplane", "Energy", "Satellite"),
    ("Aeroplane", "Satellite", "Moon landing"),
    ("Computer", "Television", "Video game"),
    ("Computer", "Radio", "Mobile phone"),
    ("Computer", "Computer", "Web"),
]

DAYBREAK_ELEMENTS = BASICS + [
    ("Light", "DayNight", {}),
    ("Dawn", "DayNight", {}),
    ("Sun", "DayNight", {}),
    ("Day", "DayNight", {"quest": "true"}),
]
DAYBREAK_REACTIONS = [
    ("Air", "Fire", "Light"),
    ("Earth", "Light", "Dawn"),
    ("Fire", "Light", "Sun"),
    ("Dawn", "Sun", "Day"),
]


def picture_quest_episode(name, layout, conditions):
    return f"""<?xml version="1.0" encoding="UTF-8"?>
<Episode>
    <Layout>{layout}</Layout>
    <Elements>{name}_elements.xml</Elements>
    <Reactions type="csv">{name}_reactions.csv</Reactions>
    <GameType>quest</GameType>
    <Save>{name}_save.xml</Save>
    <Actions>
{conditions}    </Actions>
    <Start>
        <Element>Air</Element>
        <Element>Earth</Element>
        <Element>Fire</Element>
        <Element>Water</Element>
    </Start>
    <Properties>
        <Property key="gameName">GAME_{name.upper()}</Property>
    </Properties>
</Episode>
"""


def finish_when(condition_id, cls, extra=""):
    return (f'        <Condition class="{cls}" id="{condition_id}"{extra} cmd="complete">\n'
            '            <Action cmd="finish"/>\n'
            "        </Condition>\n")


QUEST_DONE = finish_when("a_done", "quest_elements")
# quest name, play layout, elements, reactions, conditions
PICTURE_QUESTS = [
    ("castaway", "GroupsQuestCastaway", CASTAWAY_ELEMENTS, CASTAWAY_REACTIONS,
     finish_when("a_lost", "check_elements", ' elements="Death"') +
     finish_when("b_burnt", "check_elements", ' elements="Torture"') + QUEST_DONE),
    ("gifts", "GroupsQuestGifts", GIFTS_ELEMENTS, GIFTS_REACTIONS, QUEST_DONE),
    ("tower", "GroupsQuestTower", TOWER_ELEMENTS, TOWER_REACTIONS, QUEST_DONE),
    ("heaven", "GroupsQuestHeaven", HEAVEN_ELEMENTS, HEAVEN_REACTIONS, QUEST_DONE),
    ("century", "GroupsQuestCentury", CENTURY_ELEMENTS, CENTURY_REACTIONS, finish_when("a_all", "all_elements")),
    ("daybreak", "GroupsQuestDaybreak", DAYBREAK_ELEMENTS, DAYBREAK_REACTIONS, QUEST_DONE),
]

# ---------------------------------------------------------------- episodes

GARDEN_EPISODE = """<?xml version="1.0" encoding="UTF-8"?>
<Episode>
    <Elements>main_game_1_elements.xml</Elements>
    <Reactions type="csv">main_game_1_reactions.csv</Reactions>
    <GameType>main</GameType>
    <Save>main_game_1_save.xml</Save>
    <Actions>
        <Condition class="initial" id="a_intro" cmd="set_status" param="STATUS_GARDEN_START"/>
        <Condition class="check_rection_property" id="b_heat" property="heat" conditionOperator="&gt;=" value="6">
            <Action cmd="unlock" param="quest_1"/>
        </Condition>
        <Condition class="count_elements" id="c_half" count="20" cmd="unlock" param="main_game_2"/>
        <!-- Well into the garden, the locked second puzzle is offered. -->
        <Condition class="count_elements" id="c_puzzle" count="18" cmd="promo_dialog" param="puzzle_2"/>
        <!-- Complete once every element that counts is found; Rainbow is a bonus. -->
        <Condition class="progress_percents" id="d_all" percents="100" game="main_game_1" cmd="complete">
            <Action cmd="finish"/>
        </Condition>
        <!-- The first combination is shown step by step; the other guides stay quiet until the
             player needs them. -->
        <Condition class="tutorial_create_lava" id="t_create" final_element="Grass" first_element="Earth" second_element="Seed" first_group="Basics" second_group="Living"/>
        <Condition class="tutorial_show_search" id="t_search"/>
        <Condition class="tutorial_show_hint" id="t_hint"/>
        <Condition class="tutorial_hint_dialog" id="t_hint_dialog"/>
    </Actions>
    <Start>
        <Element>Air</Element>
        <Element>Earth</Element>
        <Element>Fire</Element>
        <Element>Water</Element>
        <Element count="3">Seed</Element>
    </Start>
    <Reset>
        <Element>Air</Element>
        <Element>Earth</Element>
        <Element>Fire</Element>
        <Element>Water</Element>
    </Reset>
    <Properties>
        <Property key="gameName">GAME_MAIN_GAME_1</Property>
    </Properties>
</Episode>
"""

FROST_EPISODE = """<?xml version="1.0" encoding="UTF-8"?>
<Episode>
    <Layout>Groups</Layout>
    <Elements>main_game_2_elements.xml</Elements>
    <Reactions type="csv">main_game_2_reactions.csv</Reactions>
    <GameType>main</GameType>
    <Save>main_game_2_save.xml</Save>
    <Actions>
        <Condition class="initial" id="0_intro" cmd="show_teaser" param="layouts/teaser/sea_intro.xml"/>
        <Condition class="check_elements" id="a_frost" elements="Snow, Ice" cmd="set_status" param="STATUS_FROST_FOUND"/>
        <!-- Complete once every element that counts is found; Rainbow is a bonus. -->
        <Condition class="progress_percents" id="b_all" percents="100" game="main_game_2" cmd="complete">
            <Action cmd="finish"/>
        </Condition>
    </Actions>
    <Start>
        <Element>Air</Element>
        <Element>Earth</Element>
        <Element>Fire</Element>
        <Element>Water</Element>
    </Start>
    <Reset>
        <Element>Air</Element>
        <Element>Earth</Element>
        <Element>Fire</Element>
        <Element>Water</Element>
        <Element>Sea</Element>
    </Reset>
    <NeedArtifacts>
        <Artifact>clay_pot</Artifact>
        <Artifact>hourglass</Artifact>
    </NeedArtifacts>
    <Properties>
        <Property key="gameName">GAME_MAIN_GAME_2</Property>
        <Property key="unlockNotificationMsg">UNLOCK_MAIN_GAME_2</Property>
        <!-- Starting the second garden from a menu shows the planet first. -->
        <Property key="firstShowPlanet">1</Property>
    </Properties>
</Episode>
"""

# The coast's later finds: people and their pastimes, the taproom's spirits, and the dark
# end of alchemy. Only the second garden has them; the mini-games keep their own set.
NAMES.update({
    "Games": ("Games", "Spiele"),
    "Beer": ("Beer", "Bier"),
    "Vodka": ("Vodka", "Wodka"),
    "Rum": ("Rum", "Rum"),
    "Tequila": ("Tequila", "Tequila"),
    "Absinthe": ("Absinthe", "Absinth"),
    "White russian": ("White Russian", "White Russian"),
    "B52": ("B-52", "B-52"),
    "Darkness": ("Darkness", "Finsternis"),
    "Chaos": ("Chaos", "Chaos"),
    "Philosophers stone": ("Philosopher's stone", "Stein der Weisen"),
})

COAST_LATE_ELEMENTS = [
    ("Human", "Living", {}),
    ("Games", "Craft", {}),
    ("Beer", "Taproom", {"adult": "true"}),
    ("Vodka", "Taproom", {"adult": "true"}),
    ("Rum", "Taproom", {"adult": "true"}),
    ("Tequila", "Taproom", {"adult": "true"}),
    ("Absinthe", "Taproom", {"adult": "true"}),
    ("White russian", "Taproom", {"adult": "true"}),
    ("B52", "Taproom", {"adult": "true"}),
    ("Darkness", "Weather", {}),
    ("Death", "Living", {}),
    ("Chaos", "Weather", {}),
    ("Philosophers stone", "Craft", {}),
]

COAST_LATE_REACTIONS = [
    ("Clay", "Life", "Human"),
    # two people at play
    ("Human", "Human", "Games"),
    # chilled ale, then the spirits distilled from it
    ("Ale", "Ice", "Beer"),
    ("Ale", "Fire", "Vodka"),
    ("Island", "Vodka", "Rum"),
    ("Sand", "Vodka", "Tequila"),
    ("Plant", "Vodka", "Absinthe"),
    ("Snow", "Vodka", "White russian"),
    ("Fire", "White russian", "B52"),
    ("Fog", "Smoke", "Darkness"),
    ("Darkness", "Life", "Death"),
    ("Darkness", "Storm", "Chaos"),
    # order out of chaos: the stone that turns death back into life
    ("Chaos", "Stone", "Philosophers stone"),
    ("Death", "Philosophers stone", "Life"),
]

KEEPER_EPISODE = """<?xml version="1.0" encoding="UTF-8"?>
<Episode>
    <Layout>GroupsQuest</Layout>
    <Elements>quest_1_elements.xml</Elements>
    <Reactions>quest_1_reactions.xml</Reactions>
    <GameType>quest</GameType>
    <Save>quest_1_save.xml</Save>
    <Actions>
        <Condition class="quest_elements" id="0_status" cmd="set_status" param="STATUS_KEEPER_DONE"/>
        <Condition class="quest_elements" id="a_done" cmd="complete">
            <Action cmd="finish"/>
        </Condition>
    </Actions>
    <Start>
        <Element>Air</Element>
        <Element>Earth</Element>
        <Element>Fire</Element>
        <Element>Water</Element>
    </Start>
    <Properties>
        <Property key="gameName">GAME_QUEST_1</Property>
        <Property key="unlockNotificationMsg">UNLOCK_QUEST_1</Property>
    </Properties>
</Episode>
"""

# The puzzles play on the garden's elements and reactions from a counted stock: each reaction
# takes a unit of each source. Their analysis searches the short list of reactions beside each.
def puzzle_episode(name, target, minimum, stock, extra_parameters=""):
    start = "".join(f'        <Element count="{count}">{element}</Element>\n' for element, count in stock)
    return f"""<?xml version="1.0" encoding="UTF-8"?>
<Episode>
    <Layout>GroupsPuzzle</Layout>
    <Elements>main_game_1_elements.xml</Elements>
    <Reactions type="csv">main_game_1_reactions.csv</Reactions>
    <GameType>puzzle</GameType>
    <Save>{name}_save.xml</Save>
    <Start>
{start}    </Start>
    <Parameters>
        <Param name="targetElement">{target}</Param>
        <Param name="minimumReactions">{minimum}</Param>
        <Param name="filteredReactions">{name}_filtered.csv</Param>
    </Parameters>
    <Parameters>
        <Param name="winMsg">{name.upper()}_WIN</Param>
        <Param name="winIcon">/puzzles/win_{target.lower()}.png</Param>
{extra_parameters}    </Parameters>
    <Properties>
        <Property key="gameName">GAME_{name.upper()}</Property>
    </Properties>
</Episode>
"""


# Rainbow: Fire and Fire give Energy, Air and Water Cloud, Cloud and Water Rain, then Energy
# and Rain; one Earth more than the route needs.
PUZZLE_1_STOCK = [("Air", 1), ("Earth", 1), ("Fire", 2), ("Water", 2)]
PUZZLE_1_FILTERED = [("Fire", "Fire", "Energy"), ("Air", "Water", "Cloud"), ("Cloud", "Water", "Rain"),
                     ("Energy", "Rain", "Rainbow"), ("Fire", "Water", "Steam"), ("Earth", "Fire", "Lava")]
PUZZLE_EPISODE = puzzle_episode("puzzle_1", "Rainbow", 4, PUZZLE_1_STOCK)

# The second puzzle is sold for mana in the free-to-play build; the garden promotes it.
PUZZLE_2_UNLOCK = ('{"game":"puzzle_2","sellMode":["F2P"],"unlockMsg":"UNLOCK_PUZZLE_2",'
                   '"promoMsg":"PROMO_PUZZLE_2","bankMsg":"PUZZLE_2_BANK"}')
PUZZLE_2_STOCK = [("Air", 2), ("Earth", 2), ("Fire", 2), ("Water", 3)]
PUZZLE_2_FILTERED = [("Air", "Water", "Cloud"), ("Cloud", "Water", "Rain"), ("Earth", "Fire", "Lava"),
                     ("Air", "Lava", "Stone"), ("Fire", "Water", "Steam")]
PUZZLE_2_EPISODE = puzzle_episode("puzzle_2", "Stone", 2, PUZZLE_2_STOCK,
                                  f'        <Param name="unlock_params">{PUZZLE_2_UNLOCK}</Param>\n')


# The seasonal episodes: locked until the save conversion (or a later promotion) opens them.
SEASON_ELEMENTS = {
    "snow": [("Snow", "Winter", {}), ("Snowflake", "Winter", {}), ("Ice", "Winter", {}),
             ("Sledge", "Winter", {"quest": "true"})],
    "xmastree": [("Fir", "Winter", {}), ("Candle", "Festival", {}), ("Xmas tree", "Festival", {"quest": "true"})],
    "firework": [("Spark", "Festival", {}), ("Rocket", "Festival", {}), ("Firework", "Festival", {"quest": "true"})],
}
SEASON_REACTIONS = {
    "snow": [("Air", "Water", "Snow"), ("Air", "Snow", "Snowflake"), ("Snow", "Water", "Ice"),
             ("Earth", "Ice", "Sledge")],
    "xmastree": [("Earth", "Water", "Fir"), ("Earth", "Fire", "Candle"), ("Candle", "Fir", "Xmas tree")],
    "firework": [("Air", "Fire", "Spark"), ("Fire", "Spark", "Rocket"), ("Rocket", "Spark", "Firework")],
}


def season_episode(name):
    return f"""<?xml version="1.0" encoding="UTF-8"?>
<Episode>
    <Layout>GroupsQuest</Layout>
    <Elements>{name}_elements.xml</Elements>
    <Reactions type="csv">{name}_reactions.csv</Reactions>
    <GameType>quest</GameType>
    <Save>{name}_save.xml</Save>
    <Actions>
        <Condition class="quest_elements" id="a_done" cmd="complete">
            <Action cmd="finish"/>
        </Condition>
    </Actions>
    <Start>
        <Element>Air</Element>
        <Element>Earth</Element>
        <Element>Fire</Element>
        <Element>Water</Element>
    </Start>
    <Properties>
        <Property key="gameName">GAME_{name.upper()}</Property>
        <Property key="unlockNotificationMsg">UNLOCK_{name.upper()}</Property>
    </Properties>
</Episode>
"""


GAME_FILE = """<?xml version="1.0" encoding="UTF-8"?>
<Game>
    <Package name="main_game_1" file="episodes/main_game_1.xml" next="main_game_2" unlocked="1" reset="next"/>
    <!-- The second garden opens once the artifacts its episode needs are assembled. -->
    <Package name="main_game_2" file="episodes/main_game_2.xml" inherit_progress="main_game_1" canopened="0"/>
    <!-- The garden's first hot reaction announces it; it plays from the quests list at any time. -->
    <Package name="quest_1" file="episodes/quest_1.xml"/>
    <Package name="puzzle_1" file="episodes/puzzle_1.xml" unlocked="1"/>
    <Package name="puzzle_2" file="episodes/puzzle_2.xml"/>
    <Package name="matchtrix" file="episodes/matchtrix.xml" unlocked="1"/>
    <Package name="bejoined" file="episodes/bejoined.xml"/>
    <Package name="snow" file="episodes/snow.xml"/>
    <Package name="xmastree" file="episodes/xmastree.xml"/>
    <Package name="firework" file="episodes/firework.xml"/>
""" + "".join(f'    <Package name="{name}" file="episodes/{name}.xml" unlocked="1"/>\n'
              for name, _, _, _, _ in PICTURE_QUESTS) + """</Game>
"""

EPISODES = [
    # name, episode text, elements, reactions, form, start elements
    ("main_game_1", GARDEN_EPISODE, GARDEN_ELEMENTS, GARDEN_REACTIONS, "csv",
     ["Air", "Earth", "Fire", "Water", "Seed"]),
    ("main_game_2", FROST_EPISODE, FROST_ELEMENTS + COAST_LATE_ELEMENTS, FROST_REACTIONS + COAST_LATE_REACTIONS,
     "csv", ["Air", "Earth", "Fire", "Water"]),
    ("quest_1", KEEPER_EPISODE, KEEPER_ELEMENTS, KEEPER_REACTIONS, "xml", ["Air", "Earth", "Fire", "Water"]),
] + [
    (name, season_episode(name), BASICS + SEASON_ELEMENTS[name], SEASON_REACTIONS[name], "csv",
     ["Air", "Earth", "Fire", "Water"])
    for name in ("snow", "xmastree", "firework")
] + [
    (name, picture_quest_episode(name, layout, conditions), elements, reactions, "csv",
     ["Air", "Earth", "Fire", "Water"])
    for name, layout, elements, reactions, conditions in PICTURE_QUESTS
]

# ---------------------------------------------------------------- checks


def result_name(cell):
    return cell.split("(", 1)[0]


def qualifier_operands(cell):
    operands = []
    for group in cell.split("(")[1:]:
        op, _, operand = group.rstrip(")").partition(" ")
        operands.append(operand)
    return operands


def check_episode(name, elements, reactions, start):
    known = {element for element, _, _ in elements}
    if len(known) != len(elements):
        raise SystemExit(f"{name}: an element is listed twice")
    pairs = set()
    for reaction in reactions:
        sources = tuple(sorted(reaction[:2]))
        if sources in pairs:
            raise SystemExit(f"{name}: the pair {sources} is listed twice")
        pairs.add(sources)
        for cell in reaction:
            if cell.startswith("$"):
                continue
            names = [result_name(cell)] + qualifier_operands(cell)
            for element in names:
                if element not in known:
                    raise SystemExit(f"{name}: {element} in {reaction} is no element")
    for element in start:
        if element not in known:
            raise SystemExit(f"{name}: start element {element} is unknown")
    # Every element can be made from the start elements (qualifiers aside).
    made = set(start)
    grew = True
    while grew:
        grew = False
        for reaction in reactions:
            if reaction[0] in made and reaction[1] in made:
                for cell in reaction[2:]:
                    if not cell.startswith("$") and result_name(cell) not in made:
                        made.add(result_name(cell))
                        grew = True
    if made != known:
        raise SystemExit(f"{name}: cannot be made: {sorted(known - made)}")
    for element in known:
        if element not in NAMES:
            raise SystemExit(f"{name}: {element} has no display name")
    for _, group, _ in elements:
        if group not in GROUP_NAMES:
            raise SystemExit(f"{name}: group {group} has no display name")


# ---------------------------------------------------------------- the mini-games' elements
# The falling game (and later the swap game) plays on a set of its own: the garden's and the
# coast's elements, some of the quests' and seasons', and new ones. Its reactions are plain pairs
# (no qualifiers, no properties), some with two or three results. "Void" is opened by the game
# itself once more than 99 elements are found; every other element is made from the first main
# game's Start elements.

NAMES.update({
    "Human": ("Human", "Mensch"), "Book": ("Book", "Buch"),
    "Egg": ("Egg", "Ei"), "Chicken": ("Chicken", "Huhn"), "Dinosaur": ("Dinosaur", "Dinosaurier"),
    "Turtle": ("Turtle", "Schildkröte"), "Frog": ("Frog", "Frosch"), "Snake": ("Snake", "Schlange"),
    "Lizard": ("Lizard", "Eidechse"), "Butterfly": ("Butterfly", "Schmetterling"), "Bee": ("Bee", "Biene"),
    "Honey": ("Honey", "Honig"), "Flower": ("Flower", "Blume"), "Mushroom": ("Mushroom", "Pilz"),
    "Cactus": ("Cactus", "Kaktus"), "Forest": ("Forest", "Wald"), "Wheat": ("Wheat", "Weizen"),
    "Bread": ("Bread", "Brot"), "Cow": ("Cow", "Kuh"), "Milk": ("Milk", "Milch"), "Cheese": ("Cheese", "Käse"),
    "Apple": ("Apple", "Apfel"), "Cake": ("Cake", "Kuchen"), "Sword": ("Sword", "Schwert"),
    "House": ("House", "Haus"), "Castle": ("Castle", "Burg"), "Car": ("Car", "Auto"), "Clock": ("Clock", "Uhr"),
    "Star": ("Star", "Stern"), "Moon": ("Moon", "Mond"), "Comet": ("Comet", "Komet"),
    "Planet": ("Planet", "Planet"), "Robot": ("Robot", "Roboter"), "Music": ("Music", "Musik"),
    "Paper": ("Paper", "Papier"), "Ghost": ("Ghost", "Gespenst"), "Dragon": ("Dragon", "Drache"),
    "Unicorn": ("Unicorn", "Einhorn"), "Crystal": ("Crystal", "Kristall"), "Gold": ("Gold", "Gold"),
    "Magnet": ("Magnet", "Magnet"), "Battery": ("Battery", "Batterie"), "Soap": ("Soap", "Seife"),
    "Tornado": ("Tornado", "Wirbelsturm"), "Desert": ("Desert", "Wüste"), "Oasis": ("Oasis", "Oase"),
    "Camel": ("Camel", "Kamel"), "Void": ("Void", "Leere"),
})

TEXTS.update({
    "GAME_MATCHTRIX": ("Falling Elements", "Fallende Elemente"),
    # The name the mini-games menu and the game itself show.
    "GAME_BEJOINED": ("Swap and react", "Tauschen und reagieren"),
})

MINIGAME_NEW_ELEMENTS = [
    ("Oil", "Land", {}), ("Rope", "Craft", {}), ("Wick", "Craft", {}), ("Lamp", "Craft", {}),
    ("Flame", "Weather", {}), ("Net", "Harbour", {}), ("Supper", "Food", {}), ("Spark", "Craft", {}),
    ("Rocket", "Craft", {}), ("Firework", "Craft", {}), ("Snowflake", "Frosty", {}), ("Sledge", "Frosty", {}),
    ("Fir", "Frosty", {}), ("Candle", "Craft", {}), ("Human", "Living", {}), ("Book", "Craft", {}),
    ("Egg", "Living", {}), ("Chicken", "Living", {}), ("Dinosaur", "Living", {}), ("Turtle", "Living", {}),
    ("Frog", "Living", {}), ("Snake", "Living", {}), ("Lizard", "Living", {}), ("Butterfly", "Living", {}),
    ("Bee", "Living", {}), ("Honey", "Food", {}), ("Flower", "Living", {}), ("Mushroom", "Living", {}),
    ("Cactus", "Living", {}), ("Forest", "Living", {}), ("Wheat", "Food", {}), ("Bread", "Food", {}),
    ("Cow", "Living", {}), ("Milk", "Food", {}), ("Cheese", "Food", {}), ("Apple", "Food", {}),
    ("Cake", "Food", {}), ("Sword", "Craft", {}), ("House", "Craft", {}), ("Castle", "Craft", {}),
    ("Car", "Craft", {}), ("Clock", "Craft", {}), ("Star", "Weather", {}), ("Moon", "Weather", {}),
    ("Comet", "Weather", {}), ("Planet", "Weather", {}), ("Robot", "Craft", {}), ("Music", "Craft", {}),
    ("Paper", "Craft", {}), ("Ghost", "Living", {}), ("Dragon", "Living", {}), ("Unicorn", "Living", {}),
    ("Crystal", "Land", {}), ("Gold", "Land", {}), ("Magnet", "Craft", {}), ("Battery", "Craft", {}),
    ("Soap", "Craft", {}), ("Tornado", "Weather", {}), ("Desert", "Land", {}), ("Oasis", "Land", {}),
    ("Camel", "Living", {}),
    # Opened by the game after the 100th find, not by a reaction: no combining makes it.
    ("Void", "Basics", {"requiredForWin": "false"}),
]
MINIGAME_ELEMENTS = [(name, group, {key: value for key, value in attributes.items() if key == "adult"})
                     for name, group, attributes in FROST_ELEMENTS] + MINIGAME_NEW_ELEMENTS


def plain_reaction(reaction):
    """A reaction without its property changes and result qualifiers."""
    return tuple(result_name(cell) for cell in reaction if not cell.startswith("$"))


MINIGAME_REACTIONS = [plain_reaction(reaction) for reaction in FROST_REACTIONS] + [
    ("Earth", "Swamp", "Oil"),
    ("Grass", "Grass", "Rope"),
    ("Fire", "Rope", "Wick"),
    ("Oil", "Wick", "Lamp"),
    ("Fire", "Lamp", "Flame"),
    ("Rope", "Rope", "Net"),
    ("Fish", "Net", "Supper", "Boat"),
    ("Energy", "Metal", "Spark", "Magnet"),
    ("Energy", "Tool", "Rocket", "Robot"),
    ("Rocket", "Spark", "Firework"),
    ("Air", "Snow", "Snowflake"),
    ("Snow", "Tool", "Sledge"),
    ("Snow", "Tree", "Fir"),
    ("Honey", "Wick", "Candle"),
    ("Clay", "Life", "Human"),
    ("Human", "Paper", "Book"),
    ("Bird", "Life", "Egg"),
    ("Egg", "Grass", "Chicken"),
    ("Egg", "Lava", "Dinosaur"),
    ("Egg", "Sea", "Turtle"),
    ("Egg", "Swamp", "Frog", "Snake"),
    ("Egg", "Sand", "Lizard"),
    ("Egg", "Fire", "Supper"),
    ("Plant", "Seed", "Flower"),
    ("Flower", "Life", "Butterfly", "Bee"),
    ("Bee", "Flower", "Honey"),
    ("Moss", "Mud", "Mushroom"),
    ("Plant", "Sand", "Cactus"),
    ("Tree", "Tree", "Forest"),
    ("Grass", "Seed", "Wheat"),
    ("Fire", "Wheat", "Bread"),
    ("Grass", "Life", "Cow"),
    ("Cow", "Grass", "Milk"),
    ("Milk", "Salt", "Cheese"),
    ("Flower", "Tree", "Apple"),
    ("Bread", "Egg", "Cake"),
    ("Fire", "Metal", "Sword"),
    ("Brick", "Brick", "House"),
    ("House", "Stone", "Castle"),
    ("Metal", "Oil", "Car"),
    ("Glass", "Sand", "Clock"),
    ("Air", "Energy", "Star"),
    ("Earth", "Star", "Moon"),
    ("Ice", "Star", "Comet"),
    ("Star", "Stone", "Planet"),
    ("Air", "Bird", "Music"),
    ("Mud", "Tree", "Paper"),
    ("Fog", "Human", "Ghost"),
    ("Dinosaur", "Fire", "Dragon"),
    ("Life", "Rainbow", "Unicorn"),
    ("Ice", "Stone", "Crystal"),
    ("Lava", "Metal", "Gold"),
    ("Lightning", "Metal", "Battery"),
    ("Oil", "Salt", "Soap"),
    ("Storm", "Wind", "Tornado"),
    ("Sand", "Sand", "Desert"),
    ("Desert", "Water", "Oasis"),
    ("Desert", "Life", "Camel"),
    ("Sea", "Tornado", "Wave", "Rain", "Fish"),
    ("Fire", "Volcano", "Lava", "Smoke", "Stone"),
    ("Fire", "Void", "Energy"),
    ("Star", "Void", "Comet", "Planet"),
    ("Life", "Void", "Ghost"),
]

# Opened by the game itself, not made: the reachability check leaves them out.
MINIGAME_GIVEN = ["Void"]

MATCHTRIX_EPISODE = """<?xml version="1.0" encoding="UTF-8"?>
<Episode>
    <Layout>MatchTrix</Layout>
    <Elements>matchtrix_elements.xml</Elements>
    <Reactions type="csv">matchtrix_reactions.csv</Reactions>
    <GameType>matchtrix</GameType>
    <Save>matchtrix_save.xml</Save>
    <Start>
        <Element>Air</Element>
        <Element>Earth</Element>
        <Element>Fire</Element>
        <Element>Water</Element>
    </Start>
    <Properties>
        <Property key="gameName">GAME_MATCHTRIX</Property>
    </Properties>
</Episode>
"""


# The check starts from the Start names of the first main game (the falling game's new game
# opens those) and the names the game opens by itself.
EPISODES.append(("matchtrix", MATCHTRIX_EPISODE, MINIGAME_ELEMENTS, MINIGAME_REACTIONS, "csv",
                 ["Air", "Earth", "Fire", "Water", "Seed"] + MINIGAME_GIVEN))

# Sold for mana in the free-to-play build while it is locked (the mini-games menu's sign asks).
BEJOINED_UNLOCK = ('{"game":"bejoined","sellMode":["F2P"],"unlockMsg":"MINIGAMES_UNLOCK_BEJ_MSG",'
                   '"bankMsg":"MINIGAMES_UNLOCK_BANK_MSG"}')
BEJOINED_EPISODE = MATCHTRIX_EPISODE.replace("<Layout>MatchTrix</Layout>", "<Layout>Bejoined</Layout>") \
    .replace("matchtrix", "bejoined").replace("GAME_MATCHTRIX", "GAME_BEJOINED") \
    .replace("    </Properties>\n", "    </Properties>\n    <Parameters>\n        <Param name=\"unlock_params\">"
             + BEJOINED_UNLOCK + "</Param>\n    </Parameters>\n")

# The swap game plays the same element set; its new game opens the four basics and their
# pair results, and one more reaction among those gives three results early, for a cross
# clear in the first minutes.
BEJOINED_REACTIONS = MINIGAME_REACTIONS + [("Cloud", "Mountain", "Rain", "Fog", "Stone")]
EPISODES.append(("bejoined", BEJOINED_EPISODE, MINIGAME_ELEMENTS, BEJOINED_REACTIONS, "csv",
                 ["Air", "Earth", "Fire", "Water", "Seed"] + MINIGAME_GIVEN))


# ---------------------------------------------------------------- writing


def elements_xml(elements):
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', "<Elements>"]
    for name, group, attributes in elements:
        text = f"group={quoteattr(group)}"
        for key in ("adult", "quest", "consumable", "requiredForWin", "remember", "tags", "jsondata"):
            if key in attributes:
                text += f" {key}={quoteattr(attributes[key])}"
        lines.append(f"    <Element {text}>{escape(name)}</Element>")
    lines.append("</Elements>")
    return "\n".join(lines) + "\n"


def reactions_csv(reactions):
    return "".join(",".join(reaction) + "\n" for reaction in reactions)


def reactions_xml(reactions):
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', "<Reactions>"]
    for reaction in reactions:
        attributes = f"e0={quoteattr(reaction[0])} e1={quoteattr(reaction[1])}"
        for index, result in enumerate(reaction[2:]):
            attributes += f" r{index}={quoteattr(result)}"
        lines.append(f"    <Reaction {attributes}/>")
    lines.append("</Reactions>")
    return "\n".join(lines) + "\n"


def localization_xml(language):
    index = 0 if language == "EN" else 1
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', "<Localization>"]
    for table in (NAMES, GROUP_NAMES, TEXTS):
        for key in sorted(table):
            lines.append(f"    <String name={quoteattr(key)}>{escape(table[key][index])}</String>")
    lines.append("</Localization>")
    return "\n".join(lines) + "\n"


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="\n") as file:
        file.write(text)


def check_second_garden(resources):
    """A new player reaches the second garden by playing the first: the count that unlocks it is
    within the first garden's elements, and every artifact it needs is made of them."""
    import re
    import xml.etree.ElementTree as ElementTree
    count = int(re.search(r'count="(\d+)" cmd="unlock" param="main_game_2"', GARDEN_EPISODE).group(1))
    garden = {element for element, _, extra in GARDEN_ELEMENTS}
    if count > len(garden):
        raise SystemExit(f"main_game_2 unlocks at {count} elements; the first garden has {len(garden)}")
    if f" {count} elements " not in TEXTS["MAIN_GAME_2_LOCKED"][0]:
        raise SystemExit(f"MAIN_GAME_2_LOCKED does not name the {count} elements that open the second garden")
    catalogue = ElementTree.parse(os.path.join(resources, "data", "artifacts.xml")).getroot()
    parts = {artifact.get("id"): [name.strip() for name in (artifact.findtext("Elements") or "").split(",")
                                  if name.strip()] for artifact in catalogue.findall("Artifact")}
    for needed in re.findall(r"<Artifact>([^<]+)</Artifact>", FROST_EPISODE):
        if not parts.get(needed):
            raise SystemExit(f"main_game_2 needs the artifact {needed}, which the catalogue lacks or leaves empty")
        missing = [name for name in parts[needed] if name not in garden]
        if missing:
            raise SystemExit(f"the artifact {needed} needs {missing}, which the first garden does not make")


def main():
    resources = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "resources")
    check_second_garden(resources)
    for name, episode, elements, reactions, _, start in EPISODES:
        check_episode(name, elements, reactions, start)
        # With no quest element such an ending holds at once: the quest would end on opening.
        if 'class="quest_elements"' in episode and not any(extra.get("quest") for _, _, extra in elements):
            raise SystemExit(f"{name}: ends on its quest elements but marks none")

    data = os.path.join(resources, "data")
    write(os.path.join(data, "vimble_yorn.xml"), GAME_FILE)
    episodes = os.path.join(data, "episodes")
    for name, episode, elements, reactions, form, _ in EPISODES:
        write(os.path.join(episodes, f"{name}.xml"), episode)
        write(os.path.join(episodes, f"{name}_elements.xml"), elements_xml(elements))
        if form == "csv":
            write(os.path.join(episodes, f"{name}_reactions.csv"), reactions_csv(reactions))
        else:
            write(os.path.join(episodes, f"{name}_reactions.xml"), reactions_xml(reactions))
    write(os.path.join(episodes, "puzzle_1.xml"), PUZZLE_EPISODE)
    write(os.path.join(episodes, "puzzle_1_filtered.csv"), reactions_csv(PUZZLE_1_FILTERED))
    write(os.path.join(episodes, "puzzle_2.xml"), PUZZLE_2_EPISODE)
    write(os.path.join(episodes, "puzzle_2_filtered.csv"), reactions_csv(PUZZLE_2_FILTERED))
    # Handed to every planet mission as it is; nothing reads a field of it yet.
    write(os.path.join(data, "planet_mission_info.json"), "{}\n")
    for language in ("EN", "DE"):
        write(os.path.join(resources, "localization", language, "elements.xml"), localization_xml(language))


if __name__ == "__main__":
    main()
