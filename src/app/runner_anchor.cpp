// Defines one global integer, set to zero, and nothing else.
int novelRunnerAnchor = 0;
