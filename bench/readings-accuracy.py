#!/usr/bin/env python3
"""How often pelimo-sheet --fill-readings reads a box right, measured against EDICT (Debian's
package edict), which nobody here wrote, and how many of the wrong readings it marks to check.

Three sets, drawn with a fixed seed from EDICT's entries:
  words     common words (marked (P)), one a line: 「：学校」, a verb or adjective's kanji in the
            box and its okurigana after it (「：食」べる)
  counters  every entry that is a number and a counter (三本, 二日, 一週間), one a line
  split     common words of two or more kanji written a box a kanji: 「：天」「：気」
A reading is right when it is one of EDICT's readings of the entry (for split, the readings of
the boxes together). Usage: readings-accuracy.py PELIMO-SHEET [EDICT] [SEED]
"""
import os
import random
import re
import subprocess
import sys
import tempfile

KANJI = re.compile(r'[\u3400-\u4dbf\u4e00-\u9fff\uf900-\ufaff々]')
HIRAGANA = re.compile(r'^[\u3041-\u3096ー]+$')
NUMBER = '一二三四五六七八九十百千何'
COUNTERS = ('つ 人 日 本 匹 回 個 枚 冊 台 才 歳 年 月 時 分 円 週間 階 番 羽 頭 足 杯 軒 倍 度 号 画 曲 点 組 着 '
            '通 件 列 歩 等 名 秒 週 時間 分間 日間 年間 年生 か月 ヶ月').split()


def entries(path):
    """(headword, readings, common) of each headword of EDICT, its readings from all its entries."""
    merged = {}
    with open(path, encoding='euc_jp', errors='replace') as f:
        for line in f:
            m = re.match(r'^(\S+) \[(\S+)\] /(.*)$', line)
            if not m:
                continue
            strip = lambda s: [re.sub(r'\(.*?\)', '', x) for x in s.split(';')]
            head = strip(m.group(1))[0]
            readings, common = merged.setdefault(head, (set(), [False]))
            readings.update(strip(m.group(2)))
            common[0] = common[0] or '(P)' in line
    for head, (readings, common) in merged.items():
        yield head, sorted(readings), common[0]


def fill(program, lines):
    """The readings pelimo-sheet gives each line's boxes, and the lines it marks to check."""
    with tempfile.TemporaryDirectory() as d:
        src, out = os.path.join(d, 'q.txt'), os.path.join(d, 'filled.txt')
        with open(src, 'w', encoding='utf-8') as f:
            f.write('\n'.join(lines) + '\n')
        run = subprocess.run([program, '--fill-readings', src, '-o', out], capture_output=True, text=True,
                             env=dict(os.environ, LC_ALL='C.UTF-8'))
        with open(out, encoding='utf-8') as f:
            filled = f.read().split('\n')
    marked = {int(m.group(1)) for m in re.finditer(r'^\? (\d+):', run.stderr, re.M)}
    return [re.findall(r'「([^：」]*)：', line) for line in filled[:len(lines)]], marked


def measure(name, program, items):
    """items: (line, set of right readings, joined: whether the boxes' readings are one word)."""
    found, marked = fill(program, [line for line, _, _ in items])
    right = wrong_marked = unfilled = 0
    wrong = []
    for i, ((line, readings, _), got) in enumerate(zip(items, found)):
        reading = ''.join(got) if all(got) else ''
        if reading in readings:
            right += 1
        elif not reading:
            unfilled += 1
        else:
            wrong.append((line, reading, sorted(readings), (i + 1) in marked))
            wrong_marked += (i + 1) in marked
    n = len(items)
    print(f'{name}: {right} of {n} right ({100 * right / n:.1f} %), {unfilled} left unfilled; '
          f'{len(wrong)} read wrong, {wrong_marked} of them marked to check; {len(marked)} marked in all')
    for line, reading, readings, was_marked in wrong[:int(os.environ.get('SHOW_WRONG', '10'))]:
        print(f'  {"?" if was_marked else " "} {line} → {reading}, EDICT {"/".join(readings)}')
    return len(wrong), wrong_marked


def main():
    program = sys.argv[1]
    edict = sys.argv[2] if len(sys.argv) > 2 else '/usr/share/edict/edict'
    seed = int(sys.argv[3]) if len(sys.argv) > 3 else 26
    rng = random.Random(seed)
    words, counters, split = [], [], []
    for head, reads, common in entries(edict):
        if len(reads) > 4 or not all(HIRAGANA.match(r) for r in reads):
            continue
        m = re.match(r'^([\u4e00-\u9fff々]+)([\u3041-\u3096]*)$', head)
        if not m:
            continue
        stem, okurigana = m.groups()
        # Numbers as a school writes them, with their units (十一月, not 一一月).
        if re.match(rf'^[{NUMBER}]+({"|".join(COUNTERS)})$', head) and not re.search(r'[一二三四五六七八九]{2}', head):
            counters.append((f'「：{head}」', set(reads), False))
        elif common and not okurigana:
            words.append((f'「：{head}」', set(reads), False))
            if len(stem) >= 2 and '々' not in stem:
                split.append((''.join(f'「：{k}」' for k in stem), set(reads), True))
        elif common and all(r.endswith(okurigana) for r in reads):
            words.append((f'「：{stem}」{okurigana}', {r[:len(r) - len(okurigana)] for r in reads}, False))
    rng.shuffle(words)
    rng.shuffle(split)
    results = [measure('random words', program, words[:1469]),
               measure('numbers with counters', program, counters),
               measure('a box a kanji', program, split[:1469])]
    wrong = sum(w for w, _ in results)
    marked = sum(m for _, m in results)
    print(f'wrong readings marked to check: {marked} of {wrong} ({100 * marked / max(wrong, 1):.1f} %)')


if __name__ == '__main__':
    main()
