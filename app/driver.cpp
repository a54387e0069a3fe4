// The driver and game start-up live here.
