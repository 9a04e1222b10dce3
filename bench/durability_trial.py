#!/usr/bin/env python3
"""Trials of order recording and code redemption under SIGKILL and a full disk.

    durability_trial.py BUILD_DIR [KILLS] [--tmpfs]

Runs record_driver and redeem_driver (one node each) in fresh directories and kills them
with SIGKILL at random moments, KILLS times each (300 by default); with --tmpfs (root
only) also runs them on a small tmpfs left with 0 to 7 free pages. Then it reads what the
files hold and prints, for each trial, the torn records (a block or line cut short), the
orders with no record (a receipt or notice of an order that the order log or the
processor's file does not hold, unless the sysop was told), and the lost codes (gone from
their list without a block in TABS.LOG). Every figure should be 0.
"""

import os
import random
import re
import signal
import subprocess
import sys
import tempfile
import time

RULE = b"[=========================================================================]"


def read(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except FileNotFoundError:
        return b""


def csv_fields(line):
    """Fields of a comma-separated line whose text fields are double-quoted."""
    fields, field, quoted = 0, False, False
    for c in line:
        if c == ord('"'):
            quoted = not quoted
        elif c == ord(",") and not quoted:
            fields += 1
    return fields + 1 if not quoted else -1


def torn_lines(text, fields):
    """Lines of a processor's file that are cut short or have the wrong field count."""
    if not text:
        return 0
    torn = 0 if text.endswith(b"\r\n") else 1
    for line in text.split(b"\r\n")[:-1]:
        if csv_fields(line) != fields:
            torn += 1
    return torn


def torn_blocks(text, rules_per_block, opening, ending):
    """Whether the blocks of a log are all whole: each holds `opening` once and
    `rules_per_block` rules, and the file ends with `ending`."""
    if not text:
        return 0
    blocks = text.count(opening)
    whole = text.count(RULE) == rules_per_block * blocks and text.endswith(ending)
    return 0 if whole else 1


def order_figures(directory, warned):
    log = read(os.path.join(directory, "PAXLY.LOG"))
    chg = read(os.path.join(directory, "SYSOP.CHG"))
    ats = b"".join(read(os.path.join(directory, n)) for n in os.listdir(directory)
                   if n.upper().endswith(".ATS"))
    home = os.path.join(directory, "WC")
    receipt = read(os.path.join(home, "receipt.1"))
    notice = read(os.path.join(home, "lastchg.1"))
    torn = (torn_lines(chg, 25) + torn_lines(ats, 31) +
            torn_blocks(log, 4, b"Paxly V.", RULE + b"\r\n") +
            (0 if not receipt or receipt.endswith(b"\r\n") else 1) +
            (0 if not notice or notice.endswith(b"\r\n") else 1))
    payers = set(re.findall(rb"Payer1x\d+", receipt + notice))
    unrecorded = 0
    for payer in payers:
        word = re.compile(re.escape(payer) + rb"(?!\d)")
        in_log = word.search(log) is not None
        in_processor = word.search(chg) is not None or word.search(ats) is not None
        if not (in_log and in_processor):
            unrecorded += 1
    return torn, max(0, unrecorded - warned)


def code_figures(directory, codes, warned):
    listed = set(read(os.path.join(directory, "TABS10.LST")).split(b"\r\n"))
    log = read(os.path.join(directory, "TABS.LOG"))
    lost = 0
    for code in codes:
        if code.encode() not in listed and b"Number Redeemed......: " + code.encode() not in log:
            lost += 1
    torn = torn_blocks(log, 2, b"Number Redeemed", RULE + b"\r\n\r\n")
    return torn, max(0, lost - warned)


def write_list(directory, codes):
    with open(os.path.join(directory, "TABS10.LST"), "wb") as f:
        f.write(b"".join(c.encode() + b"\r\n" for c in codes))


def run(command, kill_after=None):
    process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    if kill_after is not None:
        time.sleep(kill_after)
        process.send_signal(signal.SIGKILL)
    _, err = process.communicate()
    return err.decode(errors="replace")


def warnings(err):
    return sum(1 for line in err.splitlines() if "NOT RECORDED in PAXLY.LOG" in line)


def kill_trials(build, kills):
    recorder = os.path.join(build, "door/record/record_driver")
    redeemer = os.path.join(build, "door/codes/redeem_driver")
    figures = {"orders torn": 0, "orders with no record": 0, "codes torn": 0, "codes lost": 0,
               "recording runs killed part-way": 0, "redemption runs killed part-way": 0}
    for _ in range(kills):
        with tempfile.TemporaryDirectory() as directory:
            err = run([recorder, directory, "1", "40"], random.uniform(0.0, 0.03))
            torn, unrecorded = order_figures(directory, warnings(err))
            logged = read(os.path.join(directory, "PAXLY.LOG")).count(b"Transaction.:")
            figures["recording runs killed part-way"] += 1 if logged < 40 else 0
            figures["orders torn"] += torn
            figures["orders with no record"] += unrecorded
        with tempfile.TemporaryDirectory() as directory:
            codes = ["K%04d" % n for n in range(40)]
            write_list(directory, codes)
            run([redeemer, directory, "1"] + codes, random.uniform(0.0, 0.03))
            torn, lost = code_figures(directory, codes, 0)
            left = read(os.path.join(directory, "TABS10.LST")).count(b"\r\n")
            figures["redemption runs killed part-way"] += 1 if left > 0 else 0
            figures["codes torn"] += torn
            figures["codes lost"] += lost
    return figures


def tmpfs_trials(build, rounds):
    recorder = os.path.join(build, "door/record/record_driver")
    redeemer = os.path.join(build, "door/codes/redeem_driver")
    figures = {"orders torn": 0, "orders with no record": 0, "codes torn": 0, "codes lost": 0,
               "orders the caller was told were not recorded": 0, "codes kept in the list": 0}
    mount = tempfile.mkdtemp()
    try:
        for trial in range(rounds):
            free_pages = trial % 8
            subprocess.run(["mount", "-t", "tmpfs", "-o", "size=256k", "tmpfs", mount], check=True)
            try:
                directory = os.path.join(mount, "door")
                os.mkdir(directory)
                codes = ["K%04d" % n for n in range(40)]
                write_list(directory, codes)
                # Fill the disk, then free `free_pages` pages again.
                filler = os.open(os.path.join(mount, "filler"), os.O_WRONLY | os.O_CREAT, 0o600)
                size = 0
                try:
                    while True:
                        size += os.write(filler, b"\x01" * 4096)
                except OSError:
                    pass
                os.ftruncate(filler, max(0, size - 4096 * free_pages))
                os.close(filler)
                if trial % 2:
                    run([redeemer, directory, "1"] + codes[:6])
                err = run([recorder, directory, "1", "6"])
                told = warnings(err)
                torn, unrecorded = order_figures(directory, told)
                figures["orders torn"] += torn
                figures["orders with no record"] += unrecorded
                figures["orders the caller was told were not recorded"] += told
                if not trial % 2:
                    run([redeemer, directory, "1"] + codes[:6])
                torn, lost = code_figures(directory, codes[:6], 0)
                listed = set(read(os.path.join(directory, "TABS10.LST")).split(b"\r\n"))
                figures["codes kept in the list"] += sum(1 for c in codes[:6] if c.encode() in listed)
                figures["codes torn"] += torn
                figures["codes lost"] += lost
            finally:
                subprocess.run(["umount", mount], check=True)
    finally:
        os.rmdir(mount)
    return figures


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    build = sys.argv[1]
    kills = int(sys.argv[2]) if len(sys.argv) > 2 and sys.argv[2].isdigit() else 300
    print("SIGKILL, %d each over recording and redemption:" % kills)
    for name, value in kill_trials(build, kills).items():
        print("  %-48s %d" % (name, value))
    if "--tmpfs" in sys.argv:
        print("tmpfs with 0-7 free pages, 40 trials:")
        for name, value in tmpfs_trials(build, 40).items():
            print("  %-48s %d" % (name, value))
    return 0


if __name__ == "__main__":
    sys.exit(main())
