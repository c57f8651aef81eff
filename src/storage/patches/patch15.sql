-- An index for the newest edit date of the steps, read at the start of a question update.
CREATE INDEX IF NOT EXISTS QUESTION_STEP_DT_EDIT ON QUESTION_STEP (DT_EDIT);
