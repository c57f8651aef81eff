-- An index for the references of one root, read and replaced root by root in a merge.
CREATE INDEX IF NOT EXISTS REFERENCE_LIB_ID_ROOT ON REFERENCE_LIB (ID_ROOT);
