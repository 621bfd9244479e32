#!/usr/bin/env python3
"""Writes COUNT random question files into FOLDER from a fixed seed, for
against-commit.sh: q00000.txt, q00001.txt, ..., half in Shift_JIS, half in UTF-8.

The lines mix kana and kanji with every kind of markup a question file has, also
broken markup, so that two builds of pelimo-sheet can be compared on them.

    random-questions.py FOLDER COUNT [SEED]
"""
import os
import random
import sys

HIRAGANA = "あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめもやゆよらりるれろわをんがぎぐげござじずぜぞだでどばびぶべぼぱぴぷぺぽ"
SMALL = "ぁぃぅぇぉっゃゅょゎァィゥェォッャュョ"
KATAKANA = "アイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワヲンガギグゲゴパピプペポ"
KANJI = "山川田中大小学校先生本日月火水木金土空雨花草森林石音楽朝食夜雪海道長高新古書読話言語国語算数理科社会体育"
PUNCT = "、。ー"
TURNED = "―…〜『』【】"
ASCII = "abcXYZ0123"


def word(rng, alphabet, lo=1, hi=4):
    return "".join(rng.choice(alphabet) for _ in range(rng.randint(lo, hi)))


def plain(rng):
    pick = rng.random()
    if pick < 0.35:
        return word(rng, HIRAGANA)
    if pick < 0.55:
        return word(rng, KANJI, 1, 3)
    if pick < 0.65:
        return word(rng, KATAKANA)
    if pick < 0.75:
        return rng.choice(SMALL)
    if pick < 0.85:
        return rng.choice(PUNCT)
    if pick < 0.95:
        return word(rng, TURNED, 1, 2)
    return word(rng, ASCII, 1, 2)


def box(rng):
    opening, closing = rng.choice([("「", "」"), ("（", "）"), ("(", ")")])
    reading = word(rng, HIRAGANA, 1, 6)
    if rng.random() < 0.5:
        colon = rng.choice(["：", ":"])
        return opening + reading + colon + word(rng, KANJI, 1, 3) + closing
    return opening + reading + closing


def side(rng):
    return "＜" + word(rng, KANJI + HIRAGANA, 1, 4) + "＞"


def broken(rng):
    pick = rng.randint(0, 5)
    if pick == 0:
        return "「" + word(rng, HIRAGANA)              # unclosed
    if pick == 1:
        return word(rng, HIRAGANA) + "」"              # closed, never opened
    if pick == 2:
        return "「" + word(rng, HIRAGANA) + "（" + word(rng, HIRAGANA) + "）」"  # nested
    if pick == 3:
        return "＜" + word(rng, KANJI)                 # unclosed side line
    if pick == 4:
        return word(rng, HIRAGANA) + "：" + word(rng, KANJI)  # answer outside a box
    return "（" + word(rng, HIRAGANA) + "「" + word(rng, HIRAGANA) + "」"


def line(rng):
    if rng.random() < 0.08:
        return ""
    parts = rng.randint(1, 40 if rng.random() < 0.1 else 8)   # now and then a long line
    out = []
    for _ in range(parts):
        pick = rng.random()
        if pick < 0.5:
            out.append(plain(rng))
        elif pick < 0.75:
            out.append(box(rng))
        elif pick < 0.87:
            out.append(side(rng))
        else:
            out.append(broken(rng) if rng.random() < 0.4 else plain(rng))
    return "".join(out)


def main():
    folder, count = sys.argv[1], int(sys.argv[2])
    rng = random.Random(int(sys.argv[3]) if len(sys.argv) > 3 else 18)
    os.makedirs(folder, exist_ok=True)
    for n in range(count):
        lines = [line(rng) for _ in range(rng.randint(1, 60))]
        text = "\r\n".join(lines) + "\r\n" if rng.random() < 0.5 else "\n".join(lines) + "\n"
        encoding = "cp932" if n % 2 == 0 else "utf-8"
        if encoding == "cp932":
            text = text.replace("〜", "～")   # code page 932 writes the wave dash as 81 60, read as ～
        with open(os.path.join(folder, "q%05d.txt" % n), "wb") as f:
            f.write(text.encode(encoding))


main()
