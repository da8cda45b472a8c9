// The object the programs' precompiled headers are built beside.
