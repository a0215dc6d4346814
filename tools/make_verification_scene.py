#!/usr/bin/env python3
"""Writes the verification scene (assets/scenes/Verification.json) and the persistent
compliance objects it holds (assets/templates/compliance/TimerManager.json and jishiqi.json).

Layout on a 1280x720 canvas: the form card in the middle, the health-advice panel (JKGG) as a
band along the bottom, the full-screen health-advice screen above everything for its 3 s, the
remaining-time tip and the record-retry message in the card's place. The two persistent
objects carry canvases of their own, sorted above every scene's, so that their boards and
tips cover whatever scene is running.
"""
import os
import sys

from scenegen import ui_image, ui_rect, ui_text, write_json

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")
OUT = sys.argv[1] if len(sys.argv) > 1 else ROOT

ADVICE = ("抵制不良游戏，拒绝盗版游戏。注意自我保护，谨防受骗上当。\n"
          "适度游戏益脑，沉迷游戏伤身。合理安排时间，享受健康生活。")

WHITE = [1, 1, 1, 1]
INK = [0.12, 0.14, 0.2, 1]
CARD = [0.97, 0.97, 0.99, 1]
SHADE = [0.03, 0.05, 0.1, 0.82]
TEAL = [0.13, 0.62, 0.58, 1]
RED = [0.86, 0.2, 0.2, 1]
GOLD = [1, 0.86, 0.45, 1]


rect = ui_rect


def image(color, sprite="RoundedRect", catches=False):
    return ui_image(color, sprite, catches)


def text(t, size=28, color=INK, align="MiddleCenter"):
    return ui_text(t, size, color, align)


def obj(name, comps, children=None, active=None):
    o = {"name": name, "components": comps}
    if active is not None:
        o["active"] = active
    if children:
        o["children"] = children
    return o


def label(name, t, pos, size, font=28, color=INK, align="MiddleCenter", active=None, anchor=(0.5, 0.5)):
    return obj(name, [rect(pos, size, anchor, pivot=anchor), text(t, font, color, align)], active=active)


def button(name, caption, pos, size, target, method, color=TEAL, anchor=(0.5, 0.5)):
    return obj(name, [rect(pos, size, anchor), image(color, catches=True),
                      {"type": "UiButton", "target": target, "method": method}],
               [obj(name + "Label", [rect(stretch=True), text(caption, 32, WHITE)])])


def field(name, placeholder, pos, limit):
    return obj(name, [rect(pos, (440, 64)), image([1, 1, 1, 1], catches=True),
                      {"type": "UiInputField", "text": "", "fontSize": 30, "color": INK, "alignment": "MiddleLeft",
                       "placeholder": placeholder, "characterLimit": limit, "raycastTarget": True}])


def canvas(order):
    # expand: the whole 1280x720 layout stays on every screen shape, a portrait one too
    return {"type": "Canvas", "referenceResolution": [1280, 720], "matchWidthOrHeight": 0.5, "expand": True,
            "sortOrder": order}


def blocker():
    """A full-screen shade that catches every touch meant for the game below."""
    return obj("Shade", [rect(stretch=True), image(SHADE, sprite="White", catches=True)])


# ---- the verification scene --------------------------------------------------------------

C = "VerificationCanvas"
FORM = C + "/Form"

form = obj("Form", [rect(stretch=True), {
    "type": "IDVerificantion",
    "nameInput": FORM + "/NameField", "idInput": FORM + "/IdField", "errorTxt": FORM + "/ErrorText",
    "TimeTip": C + "/TimeTip", "TipLabel": C + "/TimeTip/TipLabel", "Tishiq": C + "/TimeTip/Tishiq",
    "JKGG": C + "/JKGG", "recordRetry": C + "/RecordRetry", "confirmButton": FORM + "/Confirm",
    "enterText": C + "/EnterText"}], [
    obj("Card", [rect((0, 40), (760, 470)), image(CARD)]),
    label("FormTitle", "实名认证", (0, 225), (700, 60), 44),
    label("FormNote", "根据国家有关规定，游戏用户需使用真实身份信息进行实名认证", (0, 170), (700, 40), 22,
          [0.35, 0.38, 0.45, 1]),
    label("NameLabel", "姓名", (-285, 100), (130, 64), 30, align="MiddleRight"),
    field("NameField", "请输入真实姓名", (60, 100), 20),
    label("IdLabel", "身份证号", (-285, 15), (130, 64), 30, align="MiddleRight"),
    field("IdField", "请输入18位身份证号码", (60, 15), 18),
    label("ErrorText", "", (0, -50), (700, 40), 26, RED, active=False),
    button("Confirm", "确认", (0, -120), (280, 76), FORM, "confirmOnClick"),
])

jkgg = obj("JKGG", [rect((0, 12), (1200, 110), anchor=(0.5, 0), pivot=(0.5, 0)), image([0.09, 0.12, 0.22, 0.85])], [
    label("JKGGTitle", "健康游戏忠告", (0, 32), (1100, 36), 26, GOLD),
    label("JKGGText", ADVICE, (0, -16), (1160, 64), 22, WHITE),
])

time_tip = obj("TimeTip", [rect((0, 40), (760, 300)), image(CARD)], [
    label("Tishiq", "", (0, 50), (700, 90), 28),
    label("TipLabel", "", (0, -50), (700, 70), 44, TEAL),
], active=False)

# An adult's few seconds between the form and the home scene.
enter_text = obj("EnterText", [rect((0, 40), (900, 60)), dict(text("", 36, WHITE), outline=2)], active=False)

record_retry = obj("RecordRetry", [rect((0, 40), (760, 300)), image(CARD)], [
    label("RecordMessage", "无法读取您今日的游戏时长记录，\n请检查网络连接后重试。", (0, 50), (700, 100), 30),
    button("RetryButton", "重试", (0, -80), (240, 72), FORM, "retryRecord"),
], active=False)

advice_screen = obj("HealthAdvice", [rect(stretch=True), image([0.06, 0.1, 0.2, 1], sprite="White", catches=True),
                                     {"type": "HealthGameAdvice", "healthAdviceImage": C + "/HealthAdvice"}], [
    label("AdviceTitle", "健康游戏忠告", (0, 90), (1000, 90), 64, GOLD),
    label("AdviceText", ADVICE, (0, -40), (1100, 140), 34, WHITE),
])

scene = {
    "comment": "Written by tools/make_verification_scene.py: the first scene, health advice and real-name verification.",
    "objects": [
        # The first scene of a process fits the device once, for every scene after it.
        {"name": "DeviceSetup", "components": [{"type": "ToviResolutionManager"}]},
        {"name": "Main Camera", "tag": "MainCamera",
         "transform": {"position": [0, 2, -10]},
         "components": [{"type": "Camera", "fieldOfView": 55, "nearClip": 0.3, "farClip": 100,
                         "skyTopColor": [0.16, 0.32, 0.58, 1], "skyHorizonColor": [0.55, 0.72, 0.9, 1]}]},
        # The form, the retry button and the boards answer the arrows, Tab and Enter (and a pad).
        {"name": "Navigation", "components": [{"type": "MenuNavigator"}]},
        {"template": "compliance/TimerManager"},
        {"template": "compliance/jishiqi"},
        obj(C, [canvas(0)], [
            obj("Title", [rect((0, -24), (900, 60), anchor=(0.5, 1), pivot=(0.5, 1)),
                          dict(text("自由骑行 Freewheel", 40, WHITE), outline=2)]),
            form, jkgg, time_tip, enter_text, record_retry, advice_screen,
        ]),
    ],
}

# ---- the minor's time-keeper ---------------------------------------------------------------

T = "TimerManager"
OVERTIME = ("您目前为未成年人账号，已被纳入防沉迷系统。\n根据国家新闻出版署《关于防止未成年人沉迷\n网络游戏的通知》,\n"
            "未成年账号每日累计游戏不得超过90分钟，\n目前已超出健康游戏体验时间，将强制游戏下线")


def board(name, title, body_name, body, font):
    return obj(name, [rect(stretch=True)], [
        blocker(),
        obj("Card", [rect((0, 0), (860, 520)), image(CARD)]),
        label("Title", title, (0, 200), (800, 60), 40, RED),
        label(body_name, body, (0, 30), (800, 250), font),
        button("ExitButton", "退出游戏", (0, -190), (280, 76), T, "MandatoryOffline", RED),
    ], active=False)


# A guest (never verified) is no minor's account: the host's end of a guest's play says so. The
# night ban holds for a guest too, whose age nobody knows.
GUEST_CURFEW = ("您尚未进行实名认证，当前为游客体验模式。\n根据有关规定，每日22时至次日8时\n"
                "不提供游戏服务，\n请合理安排时间，注意休息。")
GUEST_TRIAL = ("您尚未进行实名认证，游客只能体验1小时游戏。\n本次体验时间已用完，15天内不能再次体验。\n"
               "请完成实名认证后继续游戏。")
GUEST_LOCK = ("您尚未进行实名认证，15天内的游客体验时间\n已经用完，暂时不能进入游戏。\n"
              "请完成实名认证后继续游戏。")

timer_manager = {"objects": [obj(T, [canvas(60), {
    "type": "TimerManager",
    "OverTimeBoard": T + "/OverTimeBoard", "CurfewBoard": T + "/CurfewBoard",
    "GuestCurfewBoard": T + "/GuestCurfewBoard", "GuestTrialBoard": T + "/GuestTrialBoard",
    "GuestLockBoard": T + "/GuestLockBoard",
    "TimeTip": T + "/TimeTip", "TipLabel": T + "/TimeTip/TipLabel", "Tishi": T + "/TimeTip/Tishi",
    "tishiText": T + "/tishiText", "tishiText2": T + "/tishiText2", "burangwan": T + "/OverTimeBoard/burangwan"},
    # The two notice lines never cover a button or the wallet: top right as designed where that
    # is free, else below the top-right buttons, else in a lower or left corner.
    {"type": "KeepClear", "lines": [T + "/tishiText", T + "/tishiText2"], "lineStep": 30,
     "keepClearOf": ["Wallet", "TotalCoin"],
     "spots": [{"anchor": list(a), "pivot": list(a), "position": list(p)} for a, p in (
         ((1, 1), (-20, -16)), ((1, 1), (-20, -112)), ((1, 0), (-20, 100)), ((0, 0), (20, 100)),
         ((0, 1), (20, -112)), ((0.5, 1), (0, -16)))]}], [
    label("tishiText", "本游戏已接入防沉迷系统", (-20, -16), (280, 28), 20, WHITE, "MiddleRight", active=False,
          anchor=(1, 1)),
    label("tishiText2", "适度游戏益脑，沉迷游戏伤身", (-20, -46), (280, 28), 20, WHITE, "MiddleRight", active=False,
          anchor=(1, 1)),
    obj("TimeTip", [rect((0, -80), (700, 220), anchor=(0.5, 1), pivot=(0.5, 1)), image(CARD)], [
        label("Tishi", "", (0, 50), (640, 60), 26),
        label("TipLabel", "", (0, -10), (640, 60), 38, TEAL),
        button("CloseTip", "知道了", (0, -72), (200, 56), T, "HideTimeTip"),
    ], active=False),
    board("OverTimeBoard", "今日游戏时间已用完", "burangwan", OVERTIME, 26),
    board("CurfewBoard", "当前为禁止游戏时段", "CurfewText",
          "您目前为未成年人账号，已被纳入防沉迷系统。\n根据有关规定，每日22时至次日8时\n不能为未成年人提供游戏服务，\n请合理安排时间，注意休息。", 28),
    board("GuestCurfewBoard", "当前为禁止游戏时段", "GuestText", GUEST_CURFEW, 28),
    board("GuestTrialBoard", "游客体验时间已用完", "GuestText", GUEST_TRIAL, 28),
    board("GuestLockBoard", "游客体验已结束", "GuestText", GUEST_LOCK, 28),
])]}

# ---- the host-driven play timer ------------------------------------------------------------

J = "jishiqi"
play_timer = {"objects": [obj(J, [canvas(55), {
    "type": "jishiqi", "tishi": J + "/tishi", "tishiText2": J + "/tishiKuang/tishiText2",
    "tishiKuang": J + "/tishiKuang", "tishiText": J + "/tishiKuang/tishiText"},
    # The guest's line stands at the foot of the screen where that is free; over the result
    # card's or a menu's buttons it goes up under the wallet.
    {"type": "KeepClear", "lines": [J + "/tishi"], "keepClearOf": ["Wallet", "TotalCoin"],
     "spots": [{"anchor": [0.5, y], "pivot": [0.5, y], "position": [0, p]} for y, p in (
         (0, 8), (1, -100), (0, 60), (1, -160))]}], [
    obj("tishi", [rect((0, 8), (660, 40), anchor=(0.5, 0), pivot=(0.5, 0)), text("", 22, GOLD)]),
    obj("tishiKuang", [rect((-20, 60), (520, 230), anchor=(1, 0), pivot=(1, 0)), image([0.09, 0.12, 0.22, 0.92])], [
        label("tishiText", "", (0, 45), (480, 90), 24, WHITE),
        label("tishiText2", "", (0, -20), (480, 44), 32, GOLD),
        button("TiShiClose", "关闭", (0, -80), (160, 50), J, "TiShiBtn"),
    ]),
])]}


def write(rel, data):
    write_json(os.path.join(OUT, rel), data)


write("scenes/Verification.json", scene)
write("templates/compliance/TimerManager.json", timer_manager)
write("templates/compliance/jishiqi.json", play_timer)
