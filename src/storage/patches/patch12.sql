-- An index for the newest insert date of the roots, read at the start of a question update.
CREATE INDEX IF NOT EXISTS QUESTION_ROOT_DT_INSERT ON QUESTION_ROOT (DT_INSERT);
