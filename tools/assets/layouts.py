"""The layout files. Design space 720 x 1280, y up; a widget's x, y is its anchor point in its
parent, whose own origin is its lower-left corner (a container of size 0 is just a point).

The game moves the top containers and the menu's groups itself (see check.py, which replays
those moves for the screens we support), so their children are laid out relative to them.
"""
from layout_kit import GOLD, SOFT, button, digits, document, panel, picture, progress, text

MIDDLE = [0.5, 0.5]
SCORE_STRIP = ("score_digits.png", 40, 52)
BEST_STRIP = ("best_digits.png", 24, 30)
TOP_BAR_Y = 1190


def game():
    """Classic and Bomb scenes: back and pause buttons, the score and the best score."""
    top_left = panel("topleft", 0, TOP_BAR_Y, children=[button("btnprev", "btn_back.png", 62, 0)])
    top_right = panel("topright", 720, TOP_BAR_Y, children=[button("btnreplay", "btn_pause.png", -62, 0)])
    top_middle = panel("topmiddle", 360, TOP_BAR_Y, children=[
        picture("bestBar", "best_pill.png", 0, 34),
        picture("bestCrown", "crown.png", -121, 35),
        text("bestCaption", "BEST", -98, 34, 22, GOLD, anchor=[0, 0.5]),
        digits("maxScore_dongri", *BEST_STRIP, -34, 34, anchor=[0, 0.5]),
        digits("curScore", *SCORE_STRIP, 0, -30),
    ])
    return document(panel("gameRoot", 0, 0, 720, 1280, [top_left, top_middle, top_right], anchor=[0, 0]))


def login():
    """Main menu: title group on top, the mode buttons and the round switches below."""
    top = panel("top", 360, 990, children=[
        picture("title", "title_logo.png", 0, 0),
        picture("Image_4", "logo_blocks.png", 0, 195),
    ])
    row_y = 325
    middle = panel("middle", 360, 0, children=[
        button("btnplay", "btn_play_1.png", 0, 630),
        button("btnplay_bomb", "btn_rect.png", 0, 488),
        button("btnsound", "sound.png", -195, row_y, source="frame"),
        button("btnmusic", "music.png", -65, row_y, source="frame"),
        button("btnpaihang", "btn_leaderboard.png", 65, row_y, children=[picture("paihangtips", "badge.png", 86, 86)]),
        button("btnrate", "btn_rate.png", 195, row_y, children=[picture("Image_6", "badge.png", 86, 86)]),
    ])
    return document(panel("menuRoot", 0, 0, 720, 1280, [top, middle], anchor=[0, 0]))


def pause():
    w, h = 560, 400
    captions = [("Restart", 120), ("Resume", 280), ("Menu", 440)]
    return document(panel("pauseRoot", 0, 0, w, h, anchor=MIDDLE, children=[
        picture("pauseBg", "panel_pause.png", w / 2, h / 2),
        text("pauseTitle", "Paused", w / 2, h - 52, 46),
        button("btnreplay", "btn_restart.png", 120, 200),
        button("btnplay", "btn_resume.png", 280, 200),
        button("btnhome", "btn_home.png", 440, 200),
    ] + [text("caption" + c, c, x, 110, 24, SOFT) for c, x in captions]))


def over():
    w, h = 600, 640
    captions = [("Leaders", 130), ("Play again", 300), ("Menu", 470)]
    return document(panel("overRoot", 0, 0, w, h, anchor=MIDDLE, children=[
        picture("overBg", "panel_over.png", w / 2, h / 2),
        text("overTitle", "Game Over", w / 2, h - 52, 46),
        text("scoreCaption", "Score", w / 2, 505, 28, SOFT),
        digits("curScore", *SCORE_STRIP, w / 2, 450),
        picture("bestCrown", "crown.png", 266, 380),
        text("bestCaption", "Best", 290, 378, 26, GOLD, anchor=[0, 0.5]),
        digits("maxScore", *BEST_STRIP, w / 2, 334),
        button("btnplay", "btn_leaders.png", 130, 190),
        button("btnreplay", "btn_restart.png", 300, 190),
        button("btnhome", "btn_home.png", 470, 190),
    ] + [text("caption" + c.replace(" ", ""), c, x, 100, 22, SOFT) for c, x in captions]))


def offer():
    """The continue offer: a 6-second bar runs down under the accept button."""
    w, h = 560, 560
    return document(panel("offerRoot", 0, 0, w, h, anchor=MIDDLE, children=[
        picture("offerBg", "panel_offer.png", w / 2, h / 2),
        text("offerTitle", "Continue?", w / 2, h - 52, 46),
        button("Button_close", "btn_close.png", w - 54, h - 54),
        picture("videoIcon", "video_badge.png", w / 2, 392),
        text("offerHint", "Keep your board and play on", w / 2, 300, 24, SOFT),
        picture("progressTrack", "progress_track.png", w / 2, 240),
        progress("progressbar", "progress_fill.png", w / 2, 240),
        button("btnrate", "pill_wide_green.png", w / 2, 120, title="Watch video to continue", title_size=28),
    ]))


# Reason buttons top to bottom; "Other reason" goes last, as it does in the mail.
REASONS = [("s_btnOne", "Too many ads"), ("s_btnThree", "Poor design"), ("s_btnFour", "It's too hard"),
           ("s_btnFive", "It's boring"), ("s_btnTwo", "Other reason")]


def rate():
    """Rating: the star panel, and the feedback panel that replaces it after 1 to 3 stars."""
    sw, sh = 600, 440
    stars = [button("star_%d" % i, "rr_star.png", sw / 2 + (i - 3) * 96, 228, source="frame") for i in range(1, 6)]
    star_panel = panel("panelStar", 360, 665.6, sw, sh, anchor=MIDDLE, children=[
        picture("starBg", "panel_rate.png", sw / 2, sh / 2),
        text("starTitle", "Enjoying Lumo Block Puzzle?", sw / 2, sh - 52, 30),
        text("starHint", "Tap the stars to rate us", sw / 2, 310, 24, SOFT),
    ] + stars + [
        button("btnno", "pill_grey.png", 170, 88, title="Not now"),
        button("btnyes", "pill_green.png", 430, 88, disabled="pill_disabled.png", title="Rate", enabled=False),
    ])

    fw, fh = 600, 820
    chosen = [picture("s_star_%d" % i, "rr_star.png", fw / 2 + (i - 2) * 90, 672, source="frame") for i in (1, 2, 3)]
    reasons = [button(name, "rr_button_no_select.png", fw / 2, 520 - 80 * i, source="frame", title=caption)
               for i, (name, caption) in enumerate(REASONS)]
    feedback_panel = panel("panelCheckBox", 360, 665.6, fw, fh, anchor=MIDDLE, visible=False, children=[
        picture("feedbackBg", "panel_feedback.png", fw / 2, fh / 2),
        text("feedbackTitle", "How can we do better?", fw / 2, fh - 52, 32),
    ] + chosen + [
        text("feedbackHint", "Tell us what went wrong:", fw / 2, 598, 24, SOFT),
    ] + reasons + [
        button("s_btnno", "pill_grey.png", 170, 90, title="Cancel"),
        button("s_btnyes", "pill_green.png", 430, 90, disabled="pill_disabled.png", title="Send", enabled=False),
    ])
    return document(panel("rateRoot", 0, 0, 720, 1280, [star_panel, feedback_panel], anchor=[0, 0]))


def quit_question():
    w, h = 560, 420
    return document(panel("sureRoot", 0, 0, w, h, anchor=MIDDLE, children=[
        picture("sureBg", "panel_quit.png", w / 2, h / 2),
        picture("Image_1", "quitgame.png", w / 2, h - 54),
        text("textexp", "Congratulations! Enjoy Lumo Block Puzzle ?", w / 2, 222, 24, SOFT),
        button("btnyes", "quit_yes.png", 150, 95),
        button("btnno", "quit_no.png", 410, 95),
    ]))


def host_video():
    """The desktop host's simulated rewarded video: it plays at once and closes by itself, the
    caption counting down under the badge; Close ends it early. Everything on the middle line."""
    w, h = 600, 360
    return document(panel("videoRoot", 0, 0, w, h, anchor=MIDDLE, children=[
        picture("videoBg", "panel_video.png", w / 2, h / 2),
        text("videoTitle", "Rewarded video", w / 2, h - 52, 40),
        picture("videoIcon", "video_badge.png", w / 2, 194),
        text("videoCaption", "Watch a video to play on", w / 2, 112, 28, SOFT, anchor=MIDDLE),
        button("btnclose", "btn_video_close.png", w / 2, 48),
    ]))


def host_leaders():
    """The desktop host's leaderboards: the best score of each mode."""
    w, h = 560, 460
    rows = [("classic", "Classic", 272), ("bomb", "Bomb", 176)]
    children = [
        picture("leadersBg", "panel_leaders.png", w / 2, h / 2),
        text("leadersTitle", "Leaderboards", w / 2, h - 52, 40),
    ]
    for key, caption, y in rows:
        children += [
            picture(key + "RowBg", "leaders_row.png", w / 2, y),
            text(key + "Caption", caption, 64, y, 30, SOFT, anchor=[0, 0.5]),
            digits(key + "Score", *BEST_STRIP, w - 64, y, anchor=[1, 0.5]),
        ]
    children.append(text("leadersHint", "Click or press Escape to close", w / 2, 70, 22, SOFT))
    return document(panel("leadersRoot", 0, 0, w, h, anchor=MIDDLE, children=children))


def make(out):
    out.json("gameui", "game.ExportJson", game())
    out.json("gameui", "login.ExportJson", login())
    out.json("gameui", "pause.ExportJson", pause())
    out.json("gameui", "over.ExportJson", over())
    out.json("gameui", "bubbleshipin.json", offer())
    out.json("rate", "rate.ExportJson", rate())
    out.json("common", "common_sure.json", quit_question())
    out.json("gameui", "host_video.json", host_video())
    out.json("gameui", "host_leaders.json", host_leaders())
