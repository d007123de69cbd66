#!/usr/bin/env bash
# Every test case that discovery made of a parvel_test carries all the labels the test was given: a case
# that lost one would be left out of the stage that runs that label (./dev sanitize, ./dev tsan).
set -euo pipefail
build=${1:?usage: test_labels_test.sh BUILD_DIR}
ctest --test-dir "$build" --show-only=json-v1 | python3 -c '
import json, os, sys
given = {}
for line in open(sys.argv[1]):
    program, labels = line.rstrip("\n").split("\t")
    given[program] = set(labels.split(","))
cases = 0
failures = []
for test in json.load(sys.stdin)["tests"]:
    program = os.path.basename(test.get("command", [""])[0])
    if program not in given:
        continue
    cases += 1
    labels = set()
    for prop in test.get("properties", []):
        if prop["name"] == "LABELS":
            labels.update(prop["value"])
    if not given[program] <= labels:
        failures.append("%s (%s): %s, given %s" % (test["name"], program, sorted(labels), sorted(given[program])))
for failure in failures:
    print("FAIL:", failure)
if failures or not cases:
    sys.exit(1)
print("ok: the labels of %d test cases" % cases)
' "$build/parvel_test_labels.txt"
