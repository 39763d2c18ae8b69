#pragma once
// Index keys of expressions that are more than one field name, computed by the expression
// compiler (TDbfParser) for the table engine's index files.

// Makes the table engine compile such key expressions with TDbfParser. Idempotent; the dataset
// calls it before opening a table.
void InstallIndexKeyParser();
