// A log of the start's steps for timing it: with PARVEL_START_LOG set in the environment, every step
// writes "start-log STEP MS EPOCH" to stderr, MS counted from the first step, EPOCH the wall clock in
// seconds, so a script that started the program can measure from its own exec. Without the variable
// a step costs one check.
#pragma once

void LogStartStep(const char* step);
