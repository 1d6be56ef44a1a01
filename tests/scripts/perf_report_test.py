#!/usr/bin/env python3
"""scripts/perf-report's choices, without running anything: which configuration of the Godot
peer it takes as the fastest doing the same work, and how it writes records that lack newer
figures."""
import copy
import importlib.machinery
import importlib.util
import json
import pathlib
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]


def load_report():
    path = str(ROOT / "scripts" / "perf-report")
    loader = importlib.machinery.SourceFileLoader("perf_report", path)
    spec = importlib.util.spec_from_loader("perf_report", loader)
    module = importlib.util.module_from_spec(spec)
    loader.exec_module(module)
    return module


report = load_report()
SAME = {"hits": 100.0, "seen": 4.0, "blocked": 5.0, "triggers": 6.0}


class FakePeer:
    """Stands in for runs of the peer: a time and tallies for each (bots, px, cell_px), and a
    note of every run made. The first run of a configuration is the one the sweep ranks by;
    `again` gives the time of its later runs, `full_tallies` the tallies of full-length ones."""

    def __init__(self, times, tallies=None, full_tallies=None, again=None):
        self.times, self.tallies, self.full = times, tallies or {}, full_tallies or {}
        self.again = again or {}
        self.runs = []

    def __call__(self, bots, config, timed=report.PEER_STEPS):
        key = (bots, config["px"], config["cell_px"])
        first = all(r[:3] != key for r in self.runs)
        self.runs.append((*key, timed))
        tallies = self.tallies.get(key, SAME)
        if timed == report.PEER_STEPS:
            tallies = self.full.get(key, tallies)
        us = self.times.get(key, 10000.0)
        return {"us": us if first else self.again.get(key, us), **tallies}


class PeerSweepTest(unittest.TestCase):
    def setUp(self):
        self.saved = {k: getattr(report, k) for k in ("peer_run", "PEER_PX", "PEER_CELL_UNITS")}
        report.PEER_PX = [1, 10]
        report.PEER_CELL_UNITS = [2, 4, 8]

    def tearDown(self):
        for k, v in self.saved.items():
            setattr(report, k, v)

    def sweep(self, peer):
        report.peer_run = peer
        return report.peer_sweep(runs=2, quick=False)

    def test_fastest_of_the_same_work_wins_and_other_tallies_never_do(self):
        other = {**SAME, "blocked": 4.5}  # 10 % fewer ways blocked: other work
        peer = FakePeer(
            times={(10, 1, 2): 100.0, (10, 10, 40): 200.0, (100, 1, 4): 500.0,
                   (100, 10, 80): 900.0, (1000, 1, 4): 8000.0, (1000, 1, 8): 7000.0,
                   (1000, 10, 80): 1000.0},
            tallies={(10, 1, 2): other})
        sweep = self.sweep(peer)
        picked = {n: (sweep[n]["best"]["px"], sweep[n]["best"]["cell_px"]) for n in report.BOTS}
        self.assertEqual(picked, {10: (10, 40), 100: (1, 4), 1000: (1, 8)})
        rejected = [t for t in sweep[10]["tried"] if (t["px"], t["cell_px"]) == (1, 2)]
        self.assertIs(rejected[0]["same_work"], False)
        # At 1000 bots only the scale best at 100 runs, its cell and the cells either side, in
        # ranking runs; the defaults and the chosen one run in full, twice each.
        at_1000 = [r for r in peer.runs if r[0] == 1000]
        self.assertEqual(sorted(r[1:] for r in at_1000 if r[3] != report.PEER_STEPS),
                         [(1, 2, report.PEER_SCREEN_STEPS), (1, 4, report.PEER_SCREEN_STEPS),
                          (1, 8, report.PEER_SCREEN_STEPS)])
        self.assertEqual(sorted(r[1:3] for r in at_1000 if r[3] == report.PEER_STEPS),
                         [(1, 8), (1, 8), (10, 128), (10, 128)])

    def test_first_runs_only_rank_and_later_runs_decide(self):
        # At 100 bots the fastest first run was lucky: another finalist is faster in its
        # later runs. At 1000 bots the fastest ranking run does other work in full runs: the
        # next one is taken.
        peer = FakePeer(times={(100, 1, 4): 500.0, (100, 1, 8): 600.0, (1000, 1, 4): 6000.0,
                               (1000, 1, 8): 7000.0},
                        again={(100, 1, 4): 700.0, (100, 1, 8): 550.0},
                        full_tallies={(1000, 1, 4): {**SAME, "seen": 3.0}})
        sweep = self.sweep(peer)
        picked = {n: (sweep[n]["best"]["px"], sweep[n]["best"]["cell_px"], sweep[n]["best"]["us"])
                  for n in (100, 1000)}
        self.assertEqual(picked, {100: (1, 8, 550.0), 1000: (1, 8, 7000.0)})

    def test_at_1000_bots_the_cells_go_on_while_the_fastest_is_at_an_end(self):
        report.PEER_CELL_UNITS = [1, 2, 4, 8, 16]
        peer = FakePeer(times={(100, 1, 8): 500.0, (1000, 1, 4): 6000.0, (1000, 1, 2): 5000.0,
                               (1000, 1, 1): 5500.0})
        sweep = self.sweep(peer)
        ranked = sorted(t["cell_px"] for t in sweep[1000]["tried"])
        self.assertEqual(ranked, [1, 2, 4, 8, 16])
        self.assertEqual(sweep[1000]["best"]["cell_px"], 2)

    def test_the_defaults_stand_when_nothing_beats_them(self):
        peer = FakePeer(times={(n, 10, 128): 10.0 for n in report.BOTS})
        sweep = self.sweep(peer)
        for n in report.BOTS:
            self.assertEqual((sweep[n]["best"]["px"], sweep[n]["best"]["cell_px"]), (10, 128))
            self.assertEqual(sweep[n]["best"]["us"], 10.0)

    def test_a_quick_look_runs_the_defaults_once_a_count(self):
        peer = FakePeer(times={})
        report.peer_run = peer
        sweep = report.peer_sweep(runs=1, quick=True)
        self.assertEqual(peer.runs, [(n, 10, 128, report.PEER_STEPS) for n in report.BOTS])
        self.assertTrue(all(sweep[n]["best"] is sweep[n]["default"] for n in report.BOTS))


class RecordTest(unittest.TestCase):
    """The table from a record: the one in docs, and the same record as older reports wrote it."""

    def setUp(self):
        self.record = json.loads((ROOT / "docs" / "performance.json").read_text(),
                                 object_hook=report.int_keys)

    def row(self, text, starts):
        found = [line for line in text.splitlines() if line.startswith(starts)]
        self.assertEqual(len(found), 1, starts)
        return found[0]

    def test_an_older_record_says_what_it_lacks(self):
        old = copy.deepcopy(self.record)
        for key in ("peer_sweep", "growth_causes", "allocations_counted"):
            old.pop(key, None)
        for level in old["levels"].values():
            for key in [k for k in level if "malloc" in k]:
                del level[key]
        text = report.table(old)
        self.assertIn("not swept", self.row(text, "| Godot 3 at its fastest ÷ ours"))
        self.assertIn("unmeasured", self.row(text, "| Quiet frames that allocate, counting"))

    def test_peer_ratio_is_against_its_fastest_configuration(self):
        record = copy.deepcopy(self.record)
        ours = {n: record["physics"][n]["ours"]["real_us"] for n in report.BOTS}
        fast = report.peer_config(1, 4)
        record["peer_sweep"] = {n: {
            "default": {**report.peer_config(10, 128), "us": 20 * ours[n], **SAME},
            "best": {**fast, "us": 9 * ours[n], **SAME},
            "tried": [{**fast, "us": 9 * ours[n], **SAME, "timed": 300, "same_work": True}]}
            for n in report.BOTS}
        text = report.table(record)
        ratio = self.row(text, "| Godot 3 at its fastest ÷ ours")
        self.assertIn("9.0 / 9.0 / 9.0", ratio)
        self.assertIn("**missed**", ratio)
        self.assertIn("1 px a unit, 4-unit cell",
                      self.row(text, "| Stress step, Godot 3 peer, its"))

    def test_malloc_count_from_either_field(self):
        levels = {1: {"quiet_allocating": 0, "quiet_malloc_frames": 3, "quiet_most_mallocs": 9},
                  2: {"quiet_allocating": 0, "quiet_malloc_frames": 1}}
        self.assertEqual(report.quiet_malloc({"levels": levels}), 4)
        counted = {1: {"quiet_allocating": 2}, 2: {"quiet_allocating": 5}}
        self.assertEqual(
            report.quiet_malloc({"levels": counted, "allocations_counted": "malloc"}), 7)
        self.assertIsNone(report.quiet_malloc({"levels": counted,
                                               "allocations_counted": "operator new"}))


if __name__ == "__main__":
    unittest.main()
