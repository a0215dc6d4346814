#!/usr/bin/env python3
"""Writes the home scene (assets/scenes/MainMenu.json) and the riders shown in it
(assets/templates/menus/RiderShow0..2.json, the look of assets/templates/riders/Rider0..2.json
without their physics and controls).

Every menu of the home scene exists at once. A menu's panel carries one tweener; the menu system's
MenusTweenHolder groups them by name, and each PlayMenuTween raise slides a group out or back in.
Menus other than the main menu start inactive and slide in the first time they are activated.

Run from the repository root: python3 tools/make_menu_scene.py
"""
import json
import os

from make_riders import CYCLES
from scenegen import ui_image, ui_rect, ui_text, write_json

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CANVAS = "MenuCanvas"

# The colour a rider's bicycle is called by, from its material in tools/make_riders.py.
CYCLE_COLOURS = {"CycleRed": "红色", "CycleBlue": "蓝色", "CycleGreen": "绿色"}

RIDERS = [
    # price, name, bicycle, trait: the description says the colour the rider's bicycle is
    (0, "小明", "单车", "稳稳当当的老朋友"),
    (800, "阿飞", "战车", "跳得潇洒"),
    (1500, "小雪", "山地车", "落地轻盈"),
]


def rider_info(i):
    _, name, bike, trait = RIDERS[i]
    return [name, CYCLE_COLOURS[CYCLES[i]] + bike + "，" + trait]


# Store rows: object name (also the preference key), label, buy button, prices, fills, and what
# a level gives, in percent per level: the steps of UpgradeBoosts (jumpPerLevel 0.05,
# longJumpPerLevel 0.04, coinsPerLevel 0.2 extra coins per one-coin pick-up).
UPGRADES = [
    ("JumpUpgrade", "跳得更高", "HighJumpBuy", [300, 600, 1000, 1600, 2500], [0, 0.2, 0.4, 0.6, 0.8, 1.0],
     ("跳跃高度", 5)),
    ("LongJumpUpgrade", "跳得更远", "FarJumpBuy", [250, 500, 900, 1400, 2200], [0, 0.2, 0.4, 0.6, 0.8, 1.0],
     ("空中速度", 4)),
    ("CoinUpgrade", "金币加成", "CoinBuy", [400, 800, 1300, 2000, 3000], [0, 0.2, 0.4, 0.6, 0.8, 1.0],
     ("拾取金币", 20)),
]


def next_level_gives(prices, gain):
    """By current level: what the level after it gives, all levels bought counted."""
    what, step = gain
    return ["下一级：%s +%d%%" % (what, step * (level + 1)) for level in range(len(prices))]


OFFERS = [
    ("一小袋金币", "¥6", "+6000"),
    ("一大箱金币", "¥30", "+40000"),
]

CREDITS = [
    "自由骑行 Freewheel",
    "一款单人三维自行车骑行游戏",
    "",
    "基于以下开源项目:",
    "SDL2 · SDL2_ttf · OpenGL · libepoxy · simdjson",
    "Bullet Physics · SQLite · GLM · nlohmann/json",
    "cpp-httplib · libcurl · libpng · fontconfig",
    "GoogleTest · Google Benchmark · 文泉驿微米黑",
]

TEAL = [0.13, 0.66, 0.6, 1]
BLUE = [0.26, 0.45, 0.78, 1]
SLATE = [0.32, 0.38, 0.56, 1]
GOLD = [0.96, 0.7, 0.18, 1]
RED = [0.82, 0.3, 0.3, 1]
PANEL = [0.09, 0.12, 0.22, 0.86]
WHITE = [1, 1, 1, 1]


def path(*names):
    return "/".join((CANVAS,) + names)


def rect(anchor=(0.5, 0.5), pos=(0, 0), size=(100, 100), pivot=(0.5, 0.5), stretch=False):
    return ui_rect(pos, size, anchor, pivot, stretch)


def text_comp(s, size=32, color=WHITE, align="MiddleCenter"):
    return ui_text(s, size, color, align)


def label(name, s, anchor=(0.5, 0.5), pos=(0, 0), size=(400, 60), font=32, color=WHITE, align="MiddleCenter"):
    return {"name": name, "components": [rect(anchor, pos, size), text_comp(s, font, color, align)]}


def button(name, caption, anchor=(0.5, 0.5), pos=(0, 0), size=(300, 84), color=TEAL, font=36, action=None,
           caption_name=None):
    tovi = {"type": "ToviButton"}
    if action:
        tovi.update(action)
    return {"name": name,
            "components": [rect(anchor, pos, size), ui_image(color, touch=True), tovi],
            "children": [{"name": caption_name or name + "Label",
                          "components": [rect(stretch=True), text_comp(caption, font)]}]}


def slide(out_x=0.0, out_y=0.0, seconds=0.45, ease="EaseOutCubic"):
    """A panel tweener: it rests where the scene puts it and comes from its resting position × Out
    (an axis resting at 0 counts as 100)."""
    return {"type": "ToviTweener", "OutX": out_x, "OutY": out_y, "timetoFinishTween": seconds, "ease": ease}


def panel(name, children, out_x=0.0, out_y=0.0, active=True, components=(), backdrop=None, size=None,
          seconds=0.45):
    comps = [rect(stretch=True) if size is None else rect(size=size)]
    if backdrop:
        comps.append(ui_image(backdrop))
    comps.append(slide(out_x, out_y, seconds))
    comps.extend(components)
    o = {"name": name, "components": comps, "children": children}
    if not active:
        o["active"] = False
    return o


def back_button(name, pos=(90, -60)):
    return button(name, "返回", anchor=(0, 1), pos=pos, size=(140, 70), color=SLATE, font=30)


# ---- the menus ------------------------------------------------------------------------------


def main_menu():
    buttons = [
        button("Play", "开始骑行", pos=(0, 60), size=(380, 96), color=TEAL, font=44),
        button("Store", "商店", pos=(-140, -60), size=(260, 80), color=BLUE),
        button("FreeCoins", "免费金币", pos=(140, -60), size=(260, 80), color=GOLD),
        button("Credit", "制作人员", pos=(-140, -165), size=(260, 80), color=SLATE, font=32),
        button("Exit", "退出", pos=(140, -165), size=(260, 80), color=RED),
        button("Settings", "设置", pos=(0, -265), size=(540, 72), color=SLATE, font=32),
    ]
    title = [
        {"name": "TitlePanel", "components": [rect((0.5, 1), (0, -40), (820, 190), (0.5, 1)), ui_image(PANEL)]},
        label("Title", "自由骑行 Freewheel", (0.5, 1), (0, -105), (800, 110), 72),
        label("Subtitle", "跳过障碍，收集金币，骑得更远！", (0.5, 1), (0, -185), (800, 50), 30, [1, 0.9, 0.55, 1]),
    ]
    return panel("MainMenuPanel", title + buttons, out_x=-20)


def rider_menu():
    info = [{"name": "InfoPanel", "components": [rect((0.5, 1), (0, -40), (720, 140), (0.5, 1)), ui_image(PANEL)]},
            label("InfoName", "", (0.5, 1), (0, -70), (600, 64), 48),
            label("InfoTrait", "", (0.5, 1), (0, -130), (700, 44), 28, [1, 0.9, 0.55, 1])]
    bar = [
        {"name": "RiderBar", "components": [rect((0.5, 0), (0, 90), (1100, 150)), ui_image(PANEL)]},
        button("Previous", "◀ 上一个", (0.5, 0), (-420, 90), (230, 84), SLATE, 32),
        {"name": "PriceTag", "components": [rect((0.5, 0), (-140, 90), (260, 70)), ui_image([0, 0, 0, 0.35])],
         "children": [label("PriceText", "0", size=(260, 70), font=34, color=GOLD)]},
        button("Select", "使用", (0.5, 0), (140, 90), (260, 90), TEAL, 42, caption_name="SelectText"),
        button("Next", "下一个 ▶", (0.5, 0), (420, 90), (230, 84), SLATE, 32),
        button("FreeCoin", "免费金币", (1, 1), (-130, -140), (220, 70), GOLD, 30),
        back_button("PlayerSelectionBack"),
    ]
    return panel("PlayerSelection", info + bar, out_x=20, active=False,
                 components=[{
                     "type": "PlayerSelectionMenu",
                     "AllPlayers": [{"playerObject": "RiderStage/Rider%d" % i, "price": rider[0],
                                     "percentage": [0.5 + 0.1 * i, 0.6, 0.4 + 0.2 * i], "info": rider_info(i)}
                                    for i, rider in enumerate(RIDERS)],
                     "priceText": path("PlayerSelection", "PriceTag", "PriceText"),
                     "popUpPriceText": path("PlayerSelectBuy", "Question"),
                     "infoTexts": [path("PlayerSelection", "InfoName"), path("PlayerSelection", "InfoTrait")],
                     "MainMenu": path("MainMenuPanel"),
                     "selectButtonText": path("PlayerSelection", "Select", "SelectText"),
                     "SelectionMenu": path("PlayerSelection"),
                     "PurchacePopUp": path("PlayerSelectBuy"),
                     "InsufficientFundPopUp": path("PlayerSelectInfficient"),
                     "LevelSelect": path("LevelSelection"),
                     "WatchVideoObj": path("FreeCurrency"),
                 }])


def popup(name, children, active=False):
    box = {"name": name + "Box", "components": [rect(size=(640, 360)), ui_image(PANEL)]}
    return panel(name, [box] + children, out_y=10, active=active, size=(1280, 720))


def rider_popups():
    buy = popup("PlayerSelectBuy", [
        label("Question", "", pos=(0, 70), size=(600, 80), font=36),
        button("PYes", "购买", pos=(-140, -80), size=(220, 84), color=TEAL),
        button("PNo", "取消", pos=(140, -80), size=(220, 84), color=SLATE),
    ])
    short = popup("PlayerSelectInfficient", [
        label("ShortText", "金币不足！看视频可以领取免费金币。", pos=(0, 70), size=(600, 80), font=30),
        button("FreeCoin", "免费金币", pos=(-140, -80), size=(240, 84), color=GOLD, font=32),
        button("backToplayerMenu", "返回", pos=(140, -80), size=(220, 84), color=SLATE),
    ])
    return [buy, short]


def store_menu():
    rows = []
    for i, (row, caption, buy, prices, fills, gain) in enumerate(UPGRADES):
        y = 150 - i * 130
        rows.append({
            "name": row,
            "components": [rect(pos=(-180, y), size=(760, 110)), ui_image(PANEL), {
                "type": "StoreUpgradeHandler", "purchaseCurrency": prices, "ProgressFillAmount": fills,
                "ProgressFill": path("Store", row, "Bar", "Fill"),
                "CurrentUpgradeCurrency": path("Store", row, buy, "Price"),
                "BuyButtonName": buy, "NoCurrenPopUp": path("InsufficientPopUp"),
                "DeactivateMenu": path("Store"), "OnCompleteDisableObject": path("Store", row, buy),
                "onCompleteStringText": path("Store", row, "Caption"), "stringToWriteOnComplete": caption + " 已满级",
                "levelText": path("Store", row, "Level"), "nextLevelText": path("Store", row, "NextLevel"),
                "nextLevelGives": next_level_gives(prices, gain),
            }],
            "children": [
                label("Caption", caption, (0, 0.5), (150, 22), (260, 50), 32, WHITE),
                label("Level", "", (0, 0.5), (395, 22), (160, 44), 26, GOLD, "MiddleLeft"),
                label("NextLevel", "", (0, 0.5), (385, -26), (290, 40), 22, [0.8, 0.86, 1, 1], "MiddleLeft"),
                {"name": "Bar", "components": [rect((0, 0.5), (125, -26), (210, 22)), ui_image([0, 0, 0, 0.5])],
                 "children": [{"name": "Fill", "components": [
                     rect(stretch=True), ui_image(GOLD, fillMethod="Horizontal", fillAmount=0)]}]},
                {"name": buy, "components": [rect((1, 0.5), (-120, 0), (200, 80)), ui_image(TEAL, touch=True),
                                             {"type": "ToviButton"}],
                 "children": [label("Price", "0", size=(200, 80), font=34)]},
            ],
        })
    offers = {
        "name": "Offers",
        "components": [rect(pos=(420, 60), size=(320, 420)), ui_image(PANEL), {
            "type": "InAppDesigner",
            "Layouts": [{"Heading": h, "Price": p, "CurrencyToGain": c} for h, p, c in OFFERS],
            "Layout": path("Store", "Offers", "OfferCard"), "noticeText": path("Store", "Notice")},
            {"type": "GridLayout", "columns": 1, "cellSize": [280, 160], "spacing": [0, 20], "start": [0, 100]}],
        # Each card is a button: this build sells nothing, and a press says so in the notice.
        "children": [{"name": "OfferCard", "components": [rect(size=(280, 150)), ui_image([1, 1, 1, 0.12], touch=True),
                                                          {"type": "ToviButton"}],
                      "children": [label("Heading", "", pos=(0, 40), size=(260, 44), font=30),
                                   label("Currency", "", pos=(0, -5), size=(260, 40), font=28, color=GOLD),
                                   label("Price", "", pos=(0, -48), size=(260, 40), font=26)]}],
    }
    notice = label("Notice", "", pos=(400, -180), size=(460, 40), font=22, color=[1, 0.9, 0.55, 1])
    title = label("StoreTitle", "商店 · 升级", (0.5, 1), (0, -60), (600, 70), 48)
    return panel("Store", [title] + rows + [offers, notice, back_button("StoreBack")], out_x=20, active=False,
                 components=[{"type": "StoreMenuScript", "Mainmenu": path("MainMenuPanel"),
                              "NoCurrenPopUp": path("InsufficientPopUp"), "StoreObj": path("Store")}])


def store_popup():
    return popup("InsufficientPopUp", [
        label("ShortText", "金币不足，先去骑一圈吧！", pos=(0, 70), size=(600, 80), font=32),
        button("ok", "好的", pos=(0, -80), size=(240, 84), color=TEAL),
    ])


def level_menu():
    cards = []
    for n, (caption, sub, colour) in enumerate([("第一关 · 晴天草原", "轻松起步，稍后才有难关", TEAL),
                                                 ("第二关 · 黄昏山路", "夕阳西下，难关来得更早", [0.86, 0.45, 0.2, 1])], 1):
        x = -250 if n == 1 else 250
        b = button("Level%d" % n, caption, pos=(x, 40), size=(440, 220), color=colour, font=38)
        b["children"].append(label("Sub", sub, pos=(0, -70), size=(420, 40), font=24))
        cards.append(b)
    more = button("MoreLevels", "更多关卡", pos=(0, -170), size=(280, 80), color=BLUE)
    title = label("LevelTitle", "选择关卡", (0.5, 1), (0, -60), (600, 70), 48)
    return panel("LevelSelection", [title] + cards + [more, back_button("LevelSelectionBack")], out_x=20,
                 active=False, components=[{"type": "LevelSelection", "PlayerSelection": path("PlayerSelection"),
                                            "ControllerSelectionMenu": path("ControllerSelection"),
                                            "LevelGrid": path("LevelGrid")}])


def level_grid():
    first = {
        "name": "Level_1",
        "components": [rect(size=(100, 120)), ui_image(BLUE, touch=True), {"type": "ToviButton"}, {
            "type": "LevelUnLocker", "lockButton": path("LevelGrid", "Grid", "Level_1", "Lock"),
            "levelCount": path("LevelGrid", "Grid", "Level_1", "Number"),
            "buttonImage": path("LevelGrid", "Grid", "Level_1"),
            "Stars": [path("LevelGrid", "Grid", "Level_1", "Star%d" % s) for s in range(3)]}],
        "children": [label("Number", "1", pos=(0, 14), size=(120, 70), font=44)] +
                    [{"name": "Star%d" % s, "active": False,
                      "components": [rect(pos=(-36 + 36 * s, -40), size=(34, 34)), ui_image(GOLD, sprite="Star")]}
                     for s in range(3)] +
                    [{"name": "Lock", "components": [rect(stretch=True), ui_image([0.05, 0.05, 0.1, 0.78], touch=True)],
                      # under the number, where an open tile shows its stars
                      "children": [label("LockText", "锁", pos=(0, -36), size=(100, 40), font=26,
                                         color=[0.8, 0.8, 0.85, 1])]}],
    }
    grid = {"name": "Grid", "components": [
        rect(pos=(0, -10), size=(1100, 520)),
        {"type": "LevelButtonCreator", "FirstButton": path("LevelGrid", "Grid", "Level_1"), "ObjToCreateCount": 20},
        {"type": "GridLayout", "columns": 10, "cellSize": [100, 120], "spacing": [10, 30], "start": [-495, 80]}],
        "children": [first]}
    offer = button("UnlockByVideo", "看视频解锁下一关", (0.5, 0), (0, 70), (400, 80), GOLD, 32,
                   action={"SelectedButtonType": "TargetActiveDeactiveParent",
                           "ObjectToActivate": path("VideoUnlock"), "ObjectToDeActivate": path("LevelGrid")})
    close = button("CloseGrid", "返回", (0, 1), (90, -60), (140, 70), SLATE, 30)
    title = label("GridTitle", "关卡一览", (0.5, 1), (0, -60), (600, 70), 48)
    return {"name": "LevelGrid", "active": False,
            "components": [rect(stretch=True), ui_image([0.06, 0.08, 0.16, 0.94], sprite="White", touch=True),
                           # The level menu slid away when the grid came (LevelSelection.OpenLevelGrid).
                           {"type": "BackClosesPanel", "reopenGroup": "LevelSelection", "backButton": "CloseGrid"}],
            "children": [title, grid, offer, close]}


def video_unlock():
    return {"name": "VideoUnlock", "active": False,
            # Dark enough that the menus behind it do not read through.
            "components": [rect(stretch=True), ui_image([0.02, 0.03, 0.08, 0.9], sprite="White", touch=True), {
                "type": "videoUnlockLevel", "infoText": path("VideoUnlock", "Box", "Info"),
                "buttonText": path("VideoUnlock", "Box", "watchVideo", "watchVideoLabel"),
                "LevelSelMenu": path("LevelGrid")},
                {"type": "BackClosesPanel", "reopen": path("LevelGrid")}],
            "children": [{"name": "Box", "components": [rect(size=(660, 380)), ui_image(PANEL)],
                          "children": [
                              label("Info", "看完一段视频即可解锁 #####", pos=(0, 80), size=(620, 80), font=32),
                              button("watchVideo", "看视频解锁", pos=(0, -30), size=(360, 84), color=GOLD),
                              button("backToLevelSelection", "返回", pos=(0, -130), size=(220, 70), color=SLATE,
                                     font=30)]}]}


def controller_menu():
    title = label("ControlTitle", "选择操作方式", (0.5, 1), (0, -60), (600, 70), 48)
    tilt = button("TiltMode", "倾斜模式", pos=(-250, 20), size=(420, 200), color=BLUE, font=42)
    tilt["children"].append(label("Sub", "方向键或手柄摇杆让车手前后倾", pos=(0, -60), size=(400, 40), font=22))
    touch = button("TouchMode", "触屏模式", pos=(250, 20), size=(420, 200), color=TEAL, font=42)
    touch["children"].append(label("Sub", "点击跳跃，上滑跳、下滑蹲", pos=(0, -60), size=(400, 40), font=22))
    return panel("ControllerSelection", [title, tilt, touch, back_button("ControlSelectionBack")], out_x=20,
                 active=False, components=[{"type": "ControllerSelection", "LevelSelection": path("LevelSelection"),
                                            "LoadingScreen": path("Loading")}])


def loading_screen():
    children = [
        {"name": "Backdrop", "components": [rect(stretch=True), ui_image([0.05, 0.07, 0.14, 1], sprite="White")]},
        label("LoadingTitle", "载入中……", pos=(0, 90), size=(600, 80), font=52),
        label("Tip", "小提示：在空中也能下滑蹲下，躲过低杆。", pos=(0, 20), size=(900, 50), font=28,
              color=[1, 0.9, 0.55, 1]),
        {"name": "ProgressBack", "components": [rect(pos=(0, -70), size=(800, 36)), ui_image([1, 1, 1, 0.15])],
         "children": [{"name": "ProgressFill", "components": [
             rect(stretch=True), ui_image(GOLD, fillMethod="Horizontal", fillAmount=0)]}]},
        label("Percent", "1%", pos=(0, -130), size=(300, 60), font=36),
        {"name": "FadeBlack", "components": [rect(stretch=True), ui_image([0, 0, 0, 1], sprite="White")]},
    ]
    # The loading screen does not slide: it is there the moment the control mode is chosen.
    return panel("Loading", children, active=False, components=[{
        "type": "Loading", "progressBallImage": path("Loading", "ProgressBack", "ProgressFill"),
        "value": "GamePlay", "currentType": "LoadFromStringValue",
        "loadinTextCount": path("Loading", "Percent"), "fadeBlack": path("Loading", "FadeBlack")}])


def free_coins():
    available = {"name": "VideoAvailable", "components": [rect(size=(700, 400)), ui_image(PANEL)], "children": [
        label("Offer", "看一段视频，领取 500 金币！", pos=(0, 90), size=(640, 70), font=36),
        button("Watch", "看视频", pos=(0, -20), size=(300, 90), color=GOLD, font=40),
        button("WatchVideoBack", "返回", pos=(0, -130), size=(220, 70), color=SLATE, font=30)]}
    none = {"name": "NoVideoPanel", "components": [rect(size=(700, 400)), ui_image(PANEL)], "children": [
        label("Offer", "现在没有可看的视频，请稍后再来。", pos=(0, 60), size=(640, 70), font=32),
        button("NoAvailable", "返回", pos=(0, -90), size=(220, 70), color=SLATE, font=30)]}
    return panel("FreeCurrency", [available, none], out_x=20, active=False, components=[{
        "type": "WatchVideoToGetCoins", "VideoAvailable": path("FreeCurrency", "VideoAvailable"),
        "NoAvailable": path("FreeCurrency", "NoVideoPanel")}])


def credits_menu():
    lines = [label("Line%d" % i, s, pos=(0, 200 - i * 52), size=(1000, 50), font=44 if i == 0 else 28)
             for i, s in enumerate(CREDITS)]
    box = {"name": "CreditBox", "components": [rect(size=(1080, 520)), ui_image(PANEL)]}
    return panel("CreditMenu", [box] + lines + [back_button("CreditsBack")], out_x=20, active=False,
                 components=[{"type": "CreditScene", "MainMenuObject": path("MainMenuPanel")}])


SETTINGS_ROWS = [
    # label, then either a pair of step buttons around a value or one button showing the value
    ("音乐音量", ("MusicDown", "MusicUp", "MusicText")),
    ("音效音量", ("SoundDown", "SoundUp", "SoundText")),
    ("全屏", ("Fullscreen", "FullscreenText")),
    ("窗口大小", ("WindowSize", "WindowSizeText")),
    ("幽灵车手", ("Ghost", "GhostText")),
    ("帧率上限", ("FrameCap", "FrameCapText")),
    ("跳跃", ("KeyJump", "JumpText")),
    ("下蹲", ("KeyDuck", "DuckText")),
    ("暂停", ("KeyPause", "PauseText")),
    ("返回", ("KeyBack", "BackText")),
]


def settings_menu():
    """Every row a label and its control; the panel's component finds the value texts by path."""
    children = [{"name": "SettingsBox", "components": [rect(pos=(0, -10), size=(980, 660)), ui_image(PANEL)]},
                label("SettingsTitle", "设置", pos=(0, 295), size=(400, 56), font=40),
                button("Replays", "回放记录", pos=(-330, 295), size=(190, 50), color=TEAL, font=28,
                       action={"SelectedButtonType": "TargetActiveDeactiveParent",
                               "ObjectToActivate": path("ReplaysMenu"), "ObjectToDeActivate": path("SettingsMenu")})]
    texts = {}
    for i, (caption, control) in enumerate(SETTINGS_ROWS):
        y = 232 - i * 54
        children.append(label("Row%dLabel" % i, caption, pos=(-260, y), size=(300, 48), font=30, align="MiddleRight"))
        if len(control) == 3:
            down, up, value = control
            children += [button(down, "－", pos=(-40, y), size=(70, 46), color=SLATE, font=32),
                         label(value, "", pos=(90, y), size=(160, 46), font=30),
                         button(up, "＋", pos=(220, y), size=(70, 46), color=SLATE, font=32)]
            texts[value] = path("SettingsMenu", value)
        else:
            name, value = control
            children.append(button(name, "", pos=(90, y), size=(330, 46), color=BLUE, font=28, caption_name=value))
            texts[value] = path("SettingsMenu", name, value)
    y = 232 - len(SETTINGS_ROWS) * 54
    children.append(label("MessageText", "", pos=(-120, y - 4), size=(620, 44), font=24, color=[1, 0.9, 0.55, 1]))
    children.append(button("ResetKeys", "恢复默认按键", pos=(300, y - 4), size=(240, 48), color=RED, font=26))
    texts["MessageText"] = path("SettingsMenu", "MessageText")
    children.append(back_button("SettingsBack"))
    return panel("SettingsMenu", children, out_x=20, active=False,
                 components=[dict({"type": "SettingsPanel"}, **texts)])


REPLAY_ROWS = 6  # the best and the last five


def replays_menu():
    """The kept rides over the settings: a line and its play and delete buttons per ride."""
    rows = []
    # From the top down under the title, so that a tall screen does not start its list halfway.
    for i in range(REPLAY_ROWS):
        y = -170 - i * 76
        rows.append({"name": "ReplayRow%d" % i,
                     "components": [rect((0.5, 1), (0, y), (980, 64)), ui_image([0.16, 0.2, 0.34, 0.9])],
                     "children": [label("Info", "", pos=(-130, 0), size=(680, 56), font=28, align="MiddleLeft"),
                                  button("ReplayPlay%d" % i, "播放", pos=(300, 0), size=(130, 50), color=TEAL, font=28),
                                  button("ReplayDelete%d" % i, "删除", pos=(430, 0), size=(110, 50), color=RED,
                                         font=28)]})
    title = label("ReplaysTitle", "回放记录", (0.5, 1), (0, -60), (600, 70), 48)
    message = label("ReplaysMessage", "", (0.5, 1), (0, -170 - REPLAY_ROWS * 76), (800, 50), 28, [1, 0.9, 0.55, 1])
    back = button("ReplaysBack", "返回", (0, 1), (90, -60), (140, 70), SLATE, 30)
    return {"name": "ReplaysMenu", "active": False,
            "components": [rect(stretch=True), ui_image([0.06, 0.08, 0.16, 0.94], sprite="White", touch=True),
                           {"type": "ReplaysPanel", "Rows": [path("ReplaysMenu", "ReplayRow%d" % i)
                                                             for i in range(REPLAY_ROWS)],
                            "RowTexts": [path("ReplaysMenu", "ReplayRow%d" % i, "Info") for i in range(REPLAY_ROWS)],
                            "DeleteTexts": [path("ReplaysMenu", "ReplayRow%d" % i, "ReplayDelete%d" % i,
                                                 "ReplayDelete%dLabel" % i) for i in range(REPLAY_ROWS)],
                            "MessageText": path("ReplaysMenu", "ReplaysMessage")},
                           # The back key and its own back button close it and bring the settings back.
                           {"type": "BackClosesPanel", "reopen": path("SettingsMenu"), "backButton": "ReplaysBack"}],
            "children": [title] + rows + [message, back]}


def exit_menu():
    p = popup("ExitMenu", [
        label("Question", "确定要退出游戏吗？", pos=(0, 70), size=(600, 80), font=38),
        button("Yes", "退出", pos=(-140, -80), size=(220, 84), color=RED),
        button("No", "再玩一会", pos=(140, -80), size=(220, 84), color=TEAL, font=32),
    ])
    p["components"].append({"type": "ExitScript", "Mainmenu": path("MainMenuPanel"), "TotalCoin": path("TotalCoin")})
    return p


def coin_display():
    return {"name": "TotalCoin",
            "components": [rect((1, 1), (-130, -50), (220, 70)), ui_image(PANEL),
                           {"type": "TotalCurrency", "TotalCurrencytext": path("TotalCoin", "Count")}],
            "children": [{"name": "Icon", "components": [rect((0, 0.5), (36, 0), (44, 44)), ui_image(GOLD, "Coin")]},
                         label("Count", "0", (0, 0.5), (148, 0), (140, 60), 34, GOLD, "MiddleLeft")]}


# ---- the scene ----------------------------------------------------------------------------------

GROUPS = [
    ("MainMenu", ["MainMenuPanel"]),
    ("PlayerSelection", ["PlayerSelection", "!RiderStage"]),
    ("PlayerSelectBuy", ["PlayerSelectBuy"]),
    ("PlayerSelectInfficient", ["PlayerSelectInfficient"]),
    ("Store", ["Store"]),
    ("InsufficientPopUp", ["InsufficientPopUp"]),
    ("LevelSelection", ["LevelSelection"]),
    ("ControllerSelection", ["ControllerSelection"]),
    ("Loading", ["Loading"]),
    ("FreeCurrency", ["FreeCurrency"]),
    ("CreditMenu", ["CreditMenu"]),
    ("ExitMenu", ["ExitMenu"]),
    ("SettingsMenu", ["SettingsMenu"]),
]


def tween_path(name):
    return name[1:] if name.startswith("!") else path(name)


def scene():
    camera = {"name": "Main Camera", "tag": "MainCamera",
              "transform": {"position": [0, 2.2, -14], "rotation": [4, 0, 0]},
              "components": [
                  {"type": "Camera", "fieldOfView": 50, "nearClip": 0.3, "farClip": 420, "allowHDR": True,
                   "skyTopColor": [0.3, 0.55, 0.88, 1], "skyHorizonColor": [0.8, 0.89, 0.97, 1],
                   "fogColor": [0.8, 0.89, 0.97, 1], "fogStart": 45, "fogEnd": 260},
                  {"type": "Bloom", "threshold": 0.9, "intensity": 0.45},
                  {"type": "VignetteGrading", "contrast": 1.06, "saturation": 1.12, "vignette": 0.25}]}
    # The device set-up runs once per process, in whichever scene comes first.
    device = {"name": "DeviceSetup",
              "components": [{"type": "ToviResolutionManager"},
                             {"type": "QualityManager", "Effects": ["Main Camera"], "DirectionalLight": "Sun"}]}
    sun = {"name": "Sun", "transform": {"position": [0, 10, 0], "rotation": [44, 28, 0]},
           "components": [{"type": "DirectionalLight", "intensity": 1.05, "shadowStrength": 0.68,
                           "shadowDistance": 50}]}
    world = [{"template": "track/GroundSlabA", "transform": {"position": [-20, 0, 0]}},
             {"template": "track/SceneryWindmill", "transform": {"position": [-14, 0, 0]}},
             {"template": "track/SceneryFarm", "transform": {"position": [6, 0, 0]}},
             {"template": "track/HillsA", "transform": {"position": [-30, 0, 0]}},
             {"template": "track/MountainsB", "transform": {"position": [-10, 0, 0]}}]
    # The riders stand on a stage in front of the camera; the stage slides away with the rider menu.
    stage = {"name": "RiderStage", "transform": {"position": [0.2, 0.3, -8.2]},
             "components": [{"type": "ToviTweener", "OutX": 60, "OutY": 1, "timetoFinishTween": 0.45,
                             "ease": "EaseOutCubic"}],
             "children": [{"template": "menus/RiderShow%d" % i, "name": "Rider%d" % i, "active": False,
                           "transform": {"rotation": [0, 150, 0]}}
                          for i in range(len(RIDERS))]}
    menus = {"name": "MenuSystem", "components": [
        {"type": "MenusTweenHolder", "MenuTweens": [{"MenuName": g, "tweens": [tween_path(t) for t in ts]}
                                                   for g, ts in GROUPS]},
        {"type": "MainMenu", "PlayerSelection": path("PlayerSelection"), "Store": path("Store"),
         "Credit": path("CreditMenu"), "ExitMenu": path("ExitMenu"),
         "PlayerSelectionScript": path("PlayerSelection"), "FreeCoinObj": path("FreeCurrency"),
         "mainMenu": path("MainMenuPanel"), "Settings": path("SettingsMenu")},
        {"type": "MenuBackButton"},
        {"type": "MenuNavigator"},
        {"type": "AllLevelsUnlock"}]}
    canvas = {"name": CANVAS,
              # expand: the whole 1280x720 layout stays on every screen shape, a portrait one too;
              # the outline keeps the titles readable over snow, sky and grass
              "components": [{"type": "Canvas", "referenceResolution": [1280, 720], "matchWidthOrHeight": 0.5,
                              "expand": True, "sortOrder": 0, "textOutline": 3}],
              "children": [main_menu(), rider_menu(), store_menu(), level_menu(), level_grid(), video_unlock(),
                           controller_menu(), free_coins(), credits_menu(), settings_menu(), replays_menu(),
                           coin_display()] + rider_popups() +
                          [store_popup(), exit_menu(), loading_screen()]}
    return {"comment": "The home scene, written by tools/make_menu_scene.py: every menu at once, slid in and out "
                       "by its tween group.",
            "objects": [device, camera, sun, {"template": "audio/SoundController"}, {"template": "host/VideoStandIn"}] + world +
                       [stage, canvas, menus]}


def rider_show(i):
    """The rider's look: its mesh subtree, no bodies, colliders or controls."""
    with open(os.path.join(ROOT, "assets/templates/riders/Rider%d.json" % i)) as f:
        rider = json.load(f)["objects"][0]
    pivot = next(c for c in rider["children"] if c["name"] == "MeshPivot")
    # The ride smooths the mesh between physics ticks; the show rider has no body to follow.
    pivot["components"] = [c for c in pivot.get("components", []) if c["type"] != "TickSmoothing"]
    if not pivot["components"]:
        del pivot["components"]
    return {"comment": "Generated by tools/make_menu_scene.py from riders/Rider%d.json: the look only." % i,
            "objects": [{"name": "RiderShow%d" % i,
                         "components": [{"type": "ObjectRotate", "speedVector": [0, 35, 0], "space": "World"}],
                         "children": [pivot]}]}


def write(rel, data):
    write_json(os.path.join(ROOT, rel), data)


if __name__ == "__main__":
    write("assets/scenes/MainMenu.json", scene())
    for i in range(len(RIDERS)):
        write("assets/templates/menus/RiderShow%d.json" % i, rider_show(i))
