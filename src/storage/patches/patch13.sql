-- An index for the newest edit date of the roots, read at the start of a question update.
CREATE INDEX IF NOT EXISTS QUESTION_ROOT_DT_EDIT ON QUESTION_ROOT (DT_EDIT);
