// Damaged data files: every one ends the run through a way out of the game.
