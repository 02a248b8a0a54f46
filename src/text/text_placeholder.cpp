// Keeps the text library non-empty until its first algorithm lands.
